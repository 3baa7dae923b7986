// Document-wide behaviours every view relies on: the link status line (the web address of
// the link under the pointer or holding the focus, shown in the bottom left corner) and the
// suppressed web-view context menu outside text fields.

let line: HTMLDivElement | null = null;
let lineOwner: Element | null = null;

function lineElement(): HTMLDivElement {
  if (!line || !line.isConnected) {
    line = document.createElement("div");
    line.className = "link-status";
    line.setAttribute("aria-hidden", "true");
    document.body.appendChild(line);
  }
  return line;
}

function showLinkStatus(el: Element): void {
  const text = el.getAttribute("data-link-status");
  if (!text) return hideLinkStatus();
  const ls = lineElement();
  const main = document.querySelector("main");
  const left = main ? main.getBoundingClientRect().left + 12 : 12;
  ls.style.setProperty("--ls-left", `${Math.round(left)}px`);
  ls.textContent = text;
  ls.classList.add("is-shown");
  lineOwner = el;
}

function hideLinkStatus(): void {
  line?.classList.remove("is-shown");
  lineOwner = null;
}

const linkOf = (target: EventTarget | null) =>
  target instanceof Element ? target.closest("[data-link-status]") : null;

export function installLinkStatus(): void {
  document.addEventListener(
    "pointerover",
    (e) => {
      const el = linkOf(e.target);
      if (el) showLinkStatus(el);
      else hideLinkStatus();
    },
    true,
  );
  document.addEventListener(
    "focusin",
    (e) => {
      const el = linkOf(e.target);
      if (el) showLinkStatus(el);
    },
    true,
  );
  document.addEventListener(
    "focusout",
    (e) => {
      if (lineOwner && linkOf(e.target) === lineOwner) hideLinkStatus();
    },
    true,
  );
  document.addEventListener("scroll", hideLinkStatus, true);
  window.addEventListener("blur", hideLinkStatus);
}

// Where the web view's own menu (cut, copy, paste, spelling) still belongs.
export function takesTextMenu(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) return target.type !== "checkbox" && target.type !== "radio";
  return target instanceof HTMLElement && target.isContentEditable === true;
}

export function installContextMenuBlock(): void {
  document.addEventListener("contextmenu", (e) => {
    if (!takesTextMenu(e.target)) e.preventDefault();
  });
}
