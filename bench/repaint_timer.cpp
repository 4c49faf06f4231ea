// Times a window's answer to keys and clicks from outside the program: the
// input goes in through XTest, as a keyboard's would, and the answer is the
// window's repaint, seen as XDamage events on a connection of our own. A
// move's time runs from the moment its input is sent to the last repaint of
// its burst: a burst ends when the window stays unchanged for the settle time.
//
//   repaint_timer [--window ID | --name TEXT] [--region X,Y,W,H]
//                 [--settle MS] [--timeout MS] [--repeat N] [--pause MS] MOVE...
//
// A move: a key with optional modifiers ("ctrl+End", "Page_Down", "Return",
// "shift+Tab", "a"), "click:X,Y" (window coordinates, left button), or
// "wait:MS". Each move prints one line: the move, the time to the first
// repaint, the time to the last, and the number of repaints. Only repaints
// that meet the region (window coordinates) count when one is given.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T> struct FreeDeleter
{
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

struct Rect
{
    int X = 0, Y = 0, W = 0, H = 0;
    bool Meets(int x, int y, int w, int h) const
    {
        return x < X + W && X < x + w && y < Y + H && Y < y + h;
    }
};

struct Options
{
    xcb_window_t Window = 0;
    std::string Name;
    std::optional<Rect> Region;
    int SettleMs = 400;
    int TimeoutMs = 15000;
    int Repeat = 1;
    int PauseMs = 300;
    std::vector<std::string> Moves;
};

[[noreturn]] void Usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: repaint_timer [--window ID | --name TEXT] [--region X,Y,W,H]\n"
                 "                     [--settle MS] [--timeout MS] [--repeat N] [--pause MS] "
                 "MOVE...\n"
                 "MOVE: [ctrl+|shift+|alt+]KEY, click:X,Y or wait:MS\n");
    std::exit(code);
}

int Number(const char* text)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || v < 0 || v > 1000000000)
        Usage(2);
    return static_cast<int>(v);
}

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                Usage(2);
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
            Usage(0);
        else if (a == "--window")
            o.Window = static_cast<xcb_window_t>(std::strtoul(value(), nullptr, 0));
        else if (a == "--name")
            o.Name = value();
        else if (a == "--region") {
            Rect r;
            if (std::sscanf(value(), "%d,%d,%d,%d", &r.X, &r.Y, &r.W, &r.H) != 4)
                Usage(2);
            o.Region = r;
        } else if (a == "--settle")
            o.SettleMs = Number(value());
        else if (a == "--timeout")
            o.TimeoutMs = Number(value());
        else if (a == "--repeat")
            o.Repeat = Number(value());
        else if (a == "--pause")
            o.PauseMs = Number(value());
        else if (a.rfind("--", 0) == 0)
            Usage(2);
        else
            o.Moves.push_back(a);
    }
    if (o.Moves.empty() || (o.Window == 0 && o.Name.empty()))
        Usage(2);
    return o;
}

// The keysyms of the names a move may use; one printable character stands
// for its own keysym.
std::optional<xcb_keysym_t> KeysymOf(const std::string& name)
{
    static const std::map<std::string, xcb_keysym_t> named = {
        {"Return", 0xff0d},    {"Escape", 0xff1b},    {"Tab", 0xff09},     {"BackSpace", 0xff08},
        {"Home", 0xff50},      {"End", 0xff57},       {"Page_Up", 0xff55}, {"Prior", 0xff55},
        {"Page_Down", 0xff56}, {"Next", 0xff56},      {"Up", 0xff52},      {"Down", 0xff54},
        {"Left", 0xff51},      {"Right", 0xff53},     {"space", 0x20},     {"Delete", 0xffff},
        {"F1", 0xffbe},        {"F2", 0xffbf},        {"F3", 0xffc0},      {"F4", 0xffc1},
        {"F5", 0xffc2},        {"Control_L", 0xffe3}, {"Shift_L", 0xffe1}, {"Alt_L", 0xffe9},
    };
    if (auto it = named.find(name); it != named.end())
        return it->second;
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7f)
        return static_cast<xcb_keysym_t>(name[0]);
    return std::nullopt;
}

class Display
{
public:
    Display()
    {
        Conn = xcb_connect(nullptr, &ScreenNumber);
        if (xcb_connection_has_error(Conn)) {
            std::fprintf(stderr, "repaint_timer: cannot open the display\n");
            std::exit(1);
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(Conn));
        for (int i = 0; i < ScreenNumber; ++i)
            xcb_screen_next(&it);
        Root = it.data->root;
        LoadKeyboard();
    }
    ~Display() { xcb_disconnect(Conn); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* Conn = nullptr;
    xcb_window_t Root = 0;

    // The first window below the root whose title contains text.
    xcb_window_t FindByName(const std::string& text) { return Find(Root, text); }

    std::optional<xcb_keycode_t> KeycodeOf(xcb_keysym_t sym) const
    {
        for (size_t i = 0; i < Syms.size(); ++i)
            if (Syms[i] == sym)
                return static_cast<xcb_keycode_t>(MinKeycode + i / PerCode);
        return std::nullopt;
    }

    // The window's origin on the root.
    std::pair<int, int> Origin(xcb_window_t w)
    {
        Reply<xcb_translate_coordinates_reply_t> r(xcb_translate_coordinates_reply(
            Conn, xcb_translate_coordinates(Conn, w, Root, 0, 0), nullptr));
        return r ? std::pair<int, int>{r->dst_x, r->dst_y} : std::pair<int, int>{0, 0};
    }

private:
    int ScreenNumber = 0;
    xcb_keycode_t MinKeycode = 8;
    int PerCode = 1;
    std::vector<xcb_keysym_t> Syms;

    void LoadKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(Conn);
        MinKeycode = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> r(xcb_get_keyboard_mapping_reply(
            Conn, xcb_get_keyboard_mapping(Conn, MinKeycode, count), nullptr));
        if (!r)
            return;
        PerCode = r->keysyms_per_keycode ? r->keysyms_per_keycode : 1;
        const xcb_keysym_t* s = xcb_get_keyboard_mapping_keysyms(r.get());
        Syms.assign(s, s + xcb_get_keyboard_mapping_keysyms_length(r.get()));
    }

    std::string Title(xcb_window_t w)
    {
        for (xcb_atom_t atom : {NetWmName(), static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
            Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(
                Conn, xcb_get_property(Conn, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr));
            if (p && xcb_get_property_value_length(p.get()) > 0)
                return std::string(static_cast<const char*>(xcb_get_property_value(p.get())),
                                   xcb_get_property_value_length(p.get()));
        }
        return {};
    }

    xcb_atom_t NetWmName()
    {
        static const char name[] = "_NET_WM_NAME";
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(Conn, xcb_intern_atom(Conn, 1, sizeof name - 1, name), nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    xcb_window_t Find(xcb_window_t w, const std::string& text)
    {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(Conn, xcb_query_tree(Conn, w), nullptr));
        if (!tree)
            return 0;
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        // Topmost first: the newest dialog of a title wins.
        for (int i = n - 1; i >= 0; --i) {
            if (Title(kids[i]).find(text) != std::string::npos) {
                Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(
                    Conn, xcb_get_window_attributes(Conn, kids[i]), nullptr));
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                    return kids[i];
            }
            if (xcb_window_t found = Find(kids[i], text))
                return found;
        }
        return 0;
    }
};

struct Burst
{
    double FirstMs = -1;
    double LastMs = -1;
    int Repaints = 0;
};

class Timer
{
public:
    Timer(Display& d, xcb_window_t window, const Options& o) : D(d), Window(window), O(o)
    {
        Reply<xcb_damage_query_version_reply_t> v(xcb_damage_query_version_reply(
            D.Conn, xcb_damage_query_version(D.Conn, 1, 1), nullptr));
        if (!v) {
            std::fprintf(stderr, "repaint_timer: the X server has no DAMAGE extension\n");
            std::exit(1);
        }
        Reply<xcb_test_get_version_reply_t> t(
            xcb_test_get_version_reply(D.Conn, xcb_test_get_version(D.Conn, 2, 2), nullptr));
        if (!t) {
            std::fprintf(stderr, "repaint_timer: the X server has no XTEST extension\n");
            std::exit(1);
        }
        DamageEvent =
            xcb_get_extension_data(D.Conn, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        Damage = xcb_generate_id(D.Conn);
        xcb_damage_create(D.Conn, Damage, Window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(D.Conn);
    }
    ~Timer()
    {
        xcb_damage_destroy(D.Conn, Damage);
        xcb_flush(D.Conn);
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Sends the move's input and waits for the window's burst of repaints.
    std::optional<Burst> Run(const std::string& move)
    {
        if (move.rfind("wait:", 0) == 0) {
            Drain(Number(move.c_str() + 5));
            return Burst{};
        }
        Drain(0);
        const Clock::time_point start = Clock::now();
        if (!Send(move)) {
            std::fprintf(stderr, "repaint_timer: cannot send \"%s\"\n", move.c_str());
            std::exit(2);
        }
        return Collect(start);
    }

private:
    Display& D;
    xcb_window_t Window;
    const Options& O;
    xcb_damage_damage_t Damage = 0;
    uint8_t DamageEvent = 0;

    static double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    void Fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0)
    {
        xcb_test_fake_input(D.Conn, type, detail, XCB_CURRENT_TIME, D.Root, x, y, 0);
    }

    bool Send(const std::string& move)
    {
        if (move.rfind("click:", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(move.c_str() + 6, "%d,%d", &x, &y) != 2)
                return false;
            const auto [ox, oy] = D.Origin(Window);
            Fake(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(ox + x), static_cast<int16_t>(oy + y));
            Fake(XCB_BUTTON_PRESS, 1);
            Fake(XCB_BUTTON_RELEASE, 1);
            xcb_flush(D.Conn);
            return true;
        }
        std::vector<xcb_keycode_t> mods;
        std::string rest = move;
        for (;;) {
            const size_t plus = rest.find('+');
            if (plus == std::string::npos || plus + 1 == rest.size())
                break;
            const std::string m = rest.substr(0, plus);
            const char* sym = m == "ctrl"    ? "Control_L"
                              : m == "shift" ? "Shift_L"
                              : m == "alt"   ? "Alt_L"
                                             : nullptr;
            if (!sym)
                return false;
            const auto code = D.KeycodeOf(*KeysymOf(sym));
            if (!code)
                return false;
            mods.push_back(*code);
            rest = rest.substr(plus + 1);
        }
        const auto sym = KeysymOf(rest);
        const auto code = sym ? D.KeycodeOf(*sym) : std::nullopt;
        if (!code)
            return false;
        for (xcb_keycode_t m : mods)
            Fake(XCB_KEY_PRESS, m);
        Fake(XCB_KEY_PRESS, *code);
        Fake(XCB_KEY_RELEASE, *code);
        for (auto it = mods.rbegin(); it != mods.rend(); ++it)
            Fake(XCB_KEY_RELEASE, *it);
        xcb_flush(D.Conn);
        return true;
    }

    // True for a repaint that counts.
    bool Counts(const xcb_generic_event_t* e) const
    {
        if ((e->response_type & 0x7f) != DamageEvent)
            return false;
        const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
        if (d->drawable != Window)
            return false;
        return !O.Region || O.Region->Meets(d->area.x, d->area.y, d->area.width, d->area.height);
    }

    // Waits up to ms for the next event; null on time out.
    xcb_generic_event_t* Next(int ms)
    {
        if (xcb_generic_event_t* e = xcb_poll_for_event(D.Conn))
            return e;
        pollfd p{xcb_get_file_descriptor(D.Conn), POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return nullptr;
        return xcb_poll_for_event(D.Conn);
    }

    // Lets earlier repaints pass: for ms, and then until none that counts
    // has come for a tenth of the settle time (two seconds at most).
    void Drain(int ms)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        const Clock::time_point limit = until + std::chrono::seconds(2);
        Clock::time_point quiet = Clock::now();
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= until && (Ms(now - quiet) >= O.SettleMs / 10 || now >= limit))
                return;
            std::unique_ptr<xcb_generic_event_t, FreeDeleter<xcb_generic_event_t>> e(Next(10));
            if (e && Counts(e.get()))
                quiet = Clock::now();
        }
    }

    std::optional<Burst> Collect(Clock::time_point start)
    {
        Burst b;
        Clock::time_point last = start;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const double sinceStart = Ms(now - start);
            if (sinceStart > O.TimeoutMs)
                return b.Repaints ? std::optional<Burst>(b) : std::nullopt;
            const int wait = b.Repaints ? O.SettleMs - static_cast<int>(Ms(now - last))
                                        : O.TimeoutMs - static_cast<int>(sinceStart);
            if (b.Repaints && wait <= 0)
                return b;
            std::unique_ptr<xcb_generic_event_t, FreeDeleter<xcb_generic_event_t>> e(
                Next(std::max(wait, 1)));
            if (!e)
                continue;
            if (!Counts(e.get()))
                continue;
            last = Clock::now();
            const double at = Ms(last - start);
            if (b.Repaints++ == 0)
                b.FirstMs = at;
            b.LastMs = at;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    const Options o = ParseOptions(argc, argv);
    Display d;
    xcb_window_t w = o.Window ? o.Window : d.FindByName(o.Name);
    if (!w) {
        std::fprintf(stderr, "repaint_timer: no window titled \"%s\"\n", o.Name.c_str());
        return 1;
    }
    Timer timer(d, w, o);
    int failed = 0;
    for (int round = 0; round < o.Repeat; ++round) {
        for (const std::string& move : o.Moves) {
            const auto b = timer.Run(move);
            if (move.rfind("wait:", 0) == 0)
                continue;
            if (!b) {
                std::printf("%-20s no repaint\n", move.c_str());
                ++failed;
            } else {
                std::printf("%-20s first %8.1f ms  last %8.1f ms  repaints %d\n", move.c_str(),
                            b->FirstMs, b->LastMs, b->Repaints);
            }
            std::fflush(stdout);
            timer.Run("wait:" + std::to_string(o.PauseMs));
        }
    }
    return failed ? 1 : 0;
}
