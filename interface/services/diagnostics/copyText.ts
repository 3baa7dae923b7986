// Putting a text on the system clipboard, with the notice that says how it went. Shared by
// every feature that copies something for the user.
//
// The web view lets a page write the clipboard only during the user's click, and a text
// that first needs an answer from the host arrives after it. So a copy may be handed the
// text still to come: the write is asked for at once and fills in when the text is there.

import { translate } from "../../shell/texts";

// Writes the text unchanged; rejects when the clipboard refuses, there is none, or a text
// still to come fails.
export async function writeClipboard(text: string | Promise<string>): Promise<void> {
  const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
  if (!clipboard) throw new Error("no clipboard");
  if (typeof text !== "string" && typeof ClipboardItem !== "undefined" && typeof clipboard.write === "function") {
    const blob = text.then((t) => new Blob([t], { type: "text/plain" }));
    await clipboard.write([new ClipboardItem({ "text/plain": blob })]);
    return;
  }
  await clipboard.writeText(await text);
}

const NOTHING = new Error("nothing to copy");

// Copies the trimmed text (or the text still to come; none or empty copies nothing) and
// tells `notify` "{label} copied", or that the clipboard refused. Answers whether the text
// is on the clipboard.
export async function copyText(
  text: string | null | Promise<string | null>,
  label: string,
  notify: (text: string) => void,
): Promise<boolean> {
  const value = Promise.resolve(text).then((t) => {
    const v = (t ?? "").trim();
    if (v === "") throw NOTHING;
    return v;
  });
  const nothing = value.then(
    () => false,
    (e) => e === NOTHING,
  );
  try {
    await writeClipboard(value);
  } catch {
    if (!(await nothing)) notify(translate("Couldn't copy — clipboard unavailable"));
    return false;
  }
  notify(translate("{label} copied", { label }));
  return true;
}
