// The caption buttons of the main window's own title bar (Windows form): minimise,
// maximise or restore, and close. The glyphs are drawn as SVG, since the system's caption
// icon fonts are not everywhere.

import { useEffect, useState } from "react";
import { closeWindow, isWindowMaximized, minimizeWindow, startDraggingWindow, toggleMaximizeWindow } from "./windowOps";
import { translate } from "../texts";

function Glyph({ kind }: { kind: "minimize" | "maximize" | "restore" | "close" }) {
  const stroke = { fill: "none", stroke: "currentColor", strokeWidth: 1, shapeRendering: "crispEdges" as const };
  return (
    <svg className="winctl-glyph" width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
      {kind === "minimize" && <path d="M0 5.5h10" {...stroke} />}
      {kind === "maximize" && <rect x="0.5" y="0.5" width="9" height="9" {...stroke} />}
      {kind === "restore" && (
        <>
          <rect x="0.5" y="2.5" width="7" height="7" {...stroke} />
          <path d="M2.5 2.5V0.5h7v7h-2" {...stroke} />
        </>
      )}
      {kind === "close" && <path d="M0.5 0.5l9 9M9.5 0.5l-9 9" fill="none" stroke="currentColor" strokeWidth={1} />}
    </svg>
  );
}

export function WindowControls() {
  const [maximized, setMaximized] = useState(false);
  const [active, setActive] = useState(() => document.hasFocus());

  useEffect(() => {
    let live = true;
    const read = () =>
      isWindowMaximized().then(
        (m) => live && setMaximized(Boolean(m)),
        () => {},
      );
    void read();
    const onFocus = () => setActive(true);
    const onBlur = () => setActive(false);
    window.addEventListener("resize", read);
    window.addEventListener("focus", onFocus);
    window.addEventListener("blur", onBlur);
    return () => {
      live = false;
      window.removeEventListener("resize", read);
      window.removeEventListener("focus", onFocus);
      window.removeEventListener("blur", onBlur);
    };
  }, []);

  const run = (action: () => Promise<unknown>) => () => void action().catch(() => {});
  const maxLabel = maximized ? translate("Restore") : translate("Maximize");
  return (
    <div className={`winctl${active ? "" : " is-inactive"}`}>
      <button type="button" className="winctl-btn" tabIndex={-1} aria-label={translate("Minimize")} onClick={run(minimizeWindow)}>
        <Glyph kind="minimize" />
      </button>
      <button type="button" className="winctl-btn" tabIndex={-1} aria-label={maxLabel} onClick={run(toggleMaximizeWindow)}>
        <Glyph kind={maximized ? "restore" : "maximize"} />
      </button>
      <button type="button" className="winctl-btn winctl-close" tabIndex={-1} aria-label={translate("Close")} onClick={run(() => closeWindow())}>
        <Glyph kind="close" />
      </button>
    </div>
  );
}

// The strip across the top edge of the main window: a press drags the window, a double
// press toggles maximise. Other mouse buttons do nothing.
export function TitleBarDrag() {
  return (
    <div
      className="titlebar-drag"
      onMouseDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        const action = e.detail === 2 ? toggleMaximizeWindow : startDraggingWindow;
        void action().catch(() => {});
      }}
    />
  );
}
