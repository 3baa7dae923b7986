// The wrapper that floating menus and pop-overs put around their content: in the Windows
// form an opaque layer of its own (so text inside keeps its sharp rendering), elsewhere
// nothing.

import type { ReactNode } from "react";
import { isWindows } from "../../lib/platform";

export function LcdLayer({ children }: { children: ReactNode }) {
  return isWindows() ? <div className="lcd-layer">{children}</div> : <>{children}</>;
}
