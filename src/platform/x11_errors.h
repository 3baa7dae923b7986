#pragma once
// Xlib reports a failed request (a window that has gone, say) to one process-wide error
// handler, which by default ends the process. Connections registered here have their
// errors ignored; errors on any other connection (the GTK host's) go to the handler that
// was installed before.

typedef struct _XDisplay Display;

namespace tw::platform {

void quiet_x_errors(Display* display);
void forget_x_errors(Display* display);

}  // namespace tw::platform
