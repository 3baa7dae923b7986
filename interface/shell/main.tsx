// Interface entry (the window frame and the main window replace this first form).
import { createRoot } from "react-dom/client";

const root = document.getElementById("root");
if (root) createRoot(root).render(<div>Tunewell</div>);
