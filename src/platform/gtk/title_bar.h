#pragma once
// The dark native frame: GTK's dark theme for the program, and the caption colours on a
// window's own title bar (the side window's; the main window has none).

typedef struct _GtkWindow GtkWindow;

namespace tw::gtk {

inline constexpr const char* kCaptionBackground = "#131210";
inline constexpr const char* kCaptionText = "#BDBCBC";
inline constexpr const char* kCaptionBorder = "#33312E";

// Gives `window` the dark frame. Safe to call again (every page load does); does nothing
// for a null window.
void style_title_bar(GtkWindow* window);

}  // namespace tw::gtk
