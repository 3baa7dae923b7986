// The side window's fill mode: the Fill panel and what it asks of the native fill commands.
// Other features import this folder only through this file; importing it registers the panel.
import "./register";
export { FillPanel, NOTICE_MS, LAYER_DELAY_MS, RETURN_DELAY_MS } from "./FillPanel";
export { fillErrorText } from "./fillErrors";
