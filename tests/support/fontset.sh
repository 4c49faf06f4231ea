#!/usr/bin/env bash
# Runs a command under a fontconfig that sees one set of fonts only:
#
#   fontset.sh station|ghostscript|desktop WORKDIR COMMAND...
#
# "station" is the fonts scripts/deps.sh installs for the programs;
# "ghostscript" adds what ghostscript (so imagemagick) brings, Droid Sans
# Fallback taking Chinese over from WenQuanYi in fontconfig's own guess;
# "desktop" adds the fonts a desktop usually holds, AR PL UMing taking 宋体.
# scripts/deps.sh installs them all for these tests. Both keep the machine's fontconfig rules (not the user's own
# files), so two runs differ in the fonts seen alone. The configuration and
# its cache are made under WORKDIR/<set>.
#
# Where a package of the set is not installed the run is skipped (77), and
# fails under CI. HALVEX_UNPACKED_FONT_PACKAGES may name a folder holding a
# package unpacked with `dpkg-deb -x PACKAGE.deb FOLDER/PACKAGE`, for a
# machine where installing it would change what others see.
set -u
if [ $# -lt 3 ]; then
  echo "usage: fontset.sh station|ghostscript|desktop WORKDIR COMMAND..." >&2
  exit 2
fi
set_name=$1
work=$2
shift 2

station=(fonts-dejavu-core fonts-wqy-microhei)
ghostscript=(fonts-droid-fallback fonts-urw-base35)
desktop=("${ghostscript[@]}" fonts-liberation2 fonts-arphic-uming)
case $set_name in
  station) packages=("${station[@]}") ;;
  ghostscript) packages=("${station[@]}" "${ghostscript[@]}") ;;
  desktop) packages=("${station[@]}" "${desktop[@]}") ;;
  *) echo "unknown font set: $set_name" >&2; exit 2 ;;
esac

font_pattern='\.(ttf|ttc|otf|otc|pfb|pfa|t1)$'
dir=$work/$set_name
rm -rf "$dir/fonts"
mkdir -p "$dir/fonts" "$dir/cache"
rules=$dir/rules
: >"$rules"
# The machine's rules in the order fontconfig reads them, without the
# user's and the machine's own files (which may add folders).
for f in /etc/fonts/conf.d/*.conf; do
  case ${f##*/} in 50-user.conf|51-local.conf) continue ;; esac
  printf '%s\t%s\n' "${f##*/}" "$f" >>"$rules"
done

missing=()
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    files=$(dpkg-query -L "$p" | grep -E "$font_pattern")
  elif [ -n "${HALVEX_UNPACKED_FONT_PACKAGES:-}" ] && [ -d "$HALVEX_UNPACKED_FONT_PACKAGES/$p" ]; then
    root=$HALVEX_UNPACKED_FONT_PACKAGES/$p
    files=$(find "$root" -type f | grep -E "$font_pattern")
    # Its rules as an installed package would have them.
    for link in "$root"/etc/fonts/conf.d/*.conf; do
      [ -e "$link" ] || [ -L "$link" ] || continue
      target=$(readlink "$link")
      case $target in
        /*) target=$root$target ;;
        *) target=$root/etc/fonts/conf.d/$target ;;
      esac
      [ -f "$target" ] && printf '%s\t%s\n' "${link##*/}" "$target" >>"$rules"
    done
  else
    missing+=("$p")
    continue
  fi
  while IFS= read -r f; do
    [ -f "$f" ] && ln -sf "$f" "$dir/fonts/${f//\//_}"
  done <<<"$files"
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "font packages not installed: ${missing[*]} (scripts/deps.sh installs them)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi

# The machine's fonts.conf without its folders and caches, its conf.d
# replaced by the rules above, seeing the set's fonts alone.
{
  while IFS= read -r line; do
    case $line in
      *"<dir"*|*"<cachedir"*) continue ;;
      *"<include"*"conf.d</include>"*)
        sort -t $'\t' -k1,1 "$rules" | while IFS=$'\t' read -r _ path; do
          printf '\t<include ignore_missing="yes">%s</include>\n' "$path"
        done
        printf '\t<dir>%s</dir>\n\t<cachedir>%s</cachedir>\n' "$dir/fonts" "$dir/cache"
        ;;
      *) printf '%s\n' "$line" ;;
    esac
  done </etc/fonts/fonts.conf
} >"$dir/fonts.conf"

export FONTCONFIG_FILE=$dir/fonts.conf
unset FONTCONFIG_PATH
exec "$@"
