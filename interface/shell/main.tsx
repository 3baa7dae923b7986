// Interface entry (the window frame and the main window replace this first form): the
// Platforms tab in its plain frame.
import { createRoot } from "react-dom/client";
import { PlatformsFrame } from "./PlatformsFrame";

const root = document.getElementById("root");
if (root) createRoot(root).render(<PlatformsFrame />);
