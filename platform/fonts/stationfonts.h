// The fonts both programs draw with.
//
// The windows name Windows families (宋体 and "simsun" from the language
// files, SimSun, Tahoma, Arial, Courier New) that a Linux machine does not
// hold. Left to fontconfig, each would become whatever font ranks first on
// that machine, so the windows would look, and measure, differently from one
// machine to the next. Every family the programs name is therefore mapped to
// the fonts the set-up installs: DejaVu for Latin letters and signs,
// WenQuanYi Micro Hei for Chinese. The mapped families are tried before any
// other font for a glyph their first family lacks, so other fonts on the
// machine change nothing. A font the operator picks by name in the language
// editor is not mapped.
#pragma once

// Maps every named family and gives the application font the mapped
// families (its size is left as the platform sets it). Call once the
// QGuiApplication exists, before the first window.
void ChooseStationFonts();
