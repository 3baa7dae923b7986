// The fill assistant's native commands, one thin call each.

import { invoke } from "../../shell/host";

export interface FillStatus {
  trusted: boolean;
  supported: boolean;
}

export const fillStatus = () => invoke<FillStatus>("fill_status");
export const fillWatch = (on: boolean) => invoke<null>("fill_watch", { on });
export const fillTarget = () => invoke<string | null>("fill_target");
// Fails with a code: "no-target", "clipboard", "no-focus" or "input".
export const fillPaste = (text: string) => invoke<string>("fill_paste", { text });
export const fillReturn = () => invoke<null>("fill_return");
