// Putting a text on the system clipboard, with the notice that says how it went. Shared by
// every feature that copies something for the user.

import { translate } from "../../shell/texts";

// Writes the text unchanged; rejects when the clipboard refuses or there is none.
export async function writeClipboard(text: string): Promise<void> {
  const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
  if (!clipboard) throw new Error("no clipboard");
  await clipboard.writeText(text);
}

// Copies the trimmed text and tells `notify` "{label} copied"; an empty text copies nothing.
// Answers whether the text is on the clipboard.
export async function copyText(text: string, label: string, notify: (text: string) => void): Promise<boolean> {
  const value = text.trim();
  if (value === "") return false;
  try {
    await writeClipboard(value);
  } catch {
    notify(translate("Couldn't copy — clipboard unavailable"));
    return false;
  }
  notify(translate("{label} copied", { label }));
  return true;
}
