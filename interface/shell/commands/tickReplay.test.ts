import { installTickReplay, TICK_MS } from "./useMainCommands";

function box(where: HTMLElement = document.body): HTMLInputElement {
  const input = document.createElement("input");
  input.type = "checkbox";
  where.appendChild(input);
  return input;
}

const tick = (input: HTMLInputElement, checked = true) => {
  input.checked = checked;
  input.dispatchEvent(new Event("change", { bubbles: true }));
};

describe("tick replay", () => {
  let stop: () => void;
  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
    document.body.innerHTML = "";
    stop = installTickReplay();
  });
  afterEach(() => {
    stop();
    vi.useRealTimers();
    document.documentElement.removeAttribute("data-motion");
  });

  it("marks a newly ticked box for 400 ms, not an unticked one", () => {
    const input = box();
    tick(input);
    expect(input.classList.contains("is-ticked")).toBe(true);
    vi.advanceTimersByTime(TICK_MS - 1);
    expect(input.classList.contains("is-ticked")).toBe(true);
    vi.advanceTimersByTime(1);
    expect(input.classList.contains("is-ticked")).toBe(false);
    tick(input, false);
    expect(input.classList.contains("is-ticked")).toBe(false);
  });

  it.each([
    ["with motion reduced", () => localStorage.setItem("kt.reduceMotion", "1"), document.body],
    ["inside a folder-pick list", () => {}, null],
  ])("leaves the box alone %s", (_name, arrange, parent) => {
    arrange();
    let where = parent;
    if (!where) {
      where = document.createElement("div");
      where.className = "fd-pick";
      document.body.appendChild(where);
    }
    const input = box(where);
    tick(input);
    expect(input.classList.contains("is-ticked")).toBe(false);
  });
});
