#pragma once

#include <QString>

#include <functional>

// The main window's progress display for web work, as the web layer drives it. The main window fills
// it in; the calls run on the user-interface thread (the web thread hands them over).
inline constexpr int kWebProgressId = 20;

struct TWebProgressDisplay {
    std::function<void(int min, int max, const QString &caption)> Start;
    std::function<void()> End;
};

inline TWebProgressDisplay &WebProgressDisplay()
{
    static TWebProgressDisplay display;
    return display;
}

inline void WebProgressStart(int min, int max, const QString &caption)
{
    if (const auto &start = WebProgressDisplay().Start) start(min, max, caption);
}

inline void WebProgressEnd()
{
    if (const auto &end = WebProgressDisplay().End) end();
}
