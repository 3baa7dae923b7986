// The settings window: a modal panel over the main window with the rail of tabs on the
// left and the chosen tab on the right. It exists only while open; each opening starts on
// the asked or remembered tab, and a tab's content is made afresh when the tab changes.
//
// Its keys are heard before anything else in the window, except while a confirmation,
// the licences view or the shortcut recorder has the keyboard.

import { Fragment, useEffect, useLayoutEffect, useRef, useState } from "react";
import { invoke } from "../host";
import { applyMotion } from "../frame";
import { confirmOpen } from "../main/confirm";
import { isRecording } from "../shortcuts";
import { translate } from "../texts";
import { RailIcon } from "./railIcons";
import {
  RAIL_GROUPS,
  rememberTab,
  rememberedTab,
  showableTab,
  shownTabs,
  tabContent,
  type SettingsTabContext,
  type SettingsTabId,
} from "./settingsTabs";
import "./SettingsView.css";

export interface SettingsViewProps extends Omit<SettingsTabContext, "version" | "goTab"> {
  // The tab to open; none opens the remembered one.
  initialTab?: string | null;
  // Grows when a view asks again for `initialTab` while the window is open.
  tabRequest?: number;
  onClose(): void;
}

const FOCUSABLE =
  'button, a[href], input, select, textarea, summary, [tabindex]:not([tabindex="-1"]), [contenteditable="true"], [contenteditable=""]';

function focusables(panel: HTMLElement): HTMLElement[] {
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !(el as HTMLButtonElement).disabled && el.getAttribute("aria-hidden") !== "true",
  );
}

function typingInto(el: Element | null): boolean {
  return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || (el instanceof HTMLElement && el.isContentEditable);
}

let versionAsked: Promise<string | null> | null = null;
function programVersion(): Promise<string | null> {
  versionAsked ??= invoke<string>("plugin:app|version").catch(() => null);
  return versionAsked;
}

export function SettingsView(props: SettingsViewProps) {
  const { initialTab, tabRequest, onClose, linkRequest } = props;
  const [tab, setTab] = useState<SettingsTabId>(() => (initialTab ? showableTab(initialTab) : rememberedTab()));
  const [version, setVersion] = useState<string | null>(null);
  const panel = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => rememberTab(tab), [tab]);

  const firstRequest = useRef(tabRequest);
  useEffect(() => {
    if (tabRequest === firstRequest.current) return;
    firstRequest.current = tabRequest;
    if (initialTab) setTab(showableTab(initialTab));
  }, [tabRequest, initialTab]);

  // A view asked the Files tab to open its link step.
  useEffect(() => {
    if (linkRequest > 0) setTab(showableTab("files"));
  }, [linkRequest]);

  // The page behind holds still; the focus comes in and goes back where it was.
  useLayoutEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const overflow = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    panel.current?.focus();
    return () => {
      document.body.style.overflow = overflow;
      if (before && before.isConnected) before.focus();
    };
  }, []);

  useEffect(() => {
    let live = true;
    void programVersion().then((v) => live && setVersion(v));
    return () => {
      live = false;
    };
  }, []);

  // The system's reduced-motion request is followed while the window is open.
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia("(prefers-reduced-motion: reduce)");
    const follow = () => applyMotion();
    query.addEventListener?.("change", follow);
    return () => query.removeEventListener?.("change", follow);
  }, []);

  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (confirmOpen() || document.querySelector(".lic-view") || isRecording()) return;
      const box = panel.current;
      if (!box) return;
      if (e.key === "Escape") {
        // A panel or confirmation inside a tab that closes on Escape takes the key first.
        if (e.isComposing || typingInto(document.activeElement) || document.querySelector("[data-own-escape], [data-own-keys]")) return;
        e.preventDefault();
        e.stopPropagation();
        closeRef.current();
        return;
      }
      if (e.key !== "Tab") return;
      // A dialog a tab opened over itself keeps the focus within itself.
      if (document.querySelector("[data-own-keys]")) return;
      const stops = focusables(box);
      if (stops.length === 0) return;
      const first = stops[0];
      const last = stops[stops.length - 1];
      const at = document.activeElement;
      const inside = at instanceof Node && box.contains(at);
      if (e.shiftKey && (at === first || at === box || !inside)) {
        e.preventDefault();
        e.stopPropagation();
        last.focus();
      } else if (!e.shiftKey && (at === last || !inside)) {
        e.preventDefault();
        e.stopPropagation();
        first.focus();
      } else {
        // The key moves the focus itself; no command of the window may take it.
        e.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const tabs = shownTabs();
  const current = tabs.find((t) => t.id === tab) ?? tabs[0];
  const content = current ? tabContent(current.id) : undefined;

  return (
    <div className="settings-scrim" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="settings-panel" role="dialog" aria-modal="true" aria-label={translate("Settings")} tabIndex={-1} ref={panel}>
        <nav className="settings-rail" aria-label={translate("Settings sections")}>
          {RAIL_GROUPS.map((group) => {
            const inGroup = tabs.filter((t) => t.group === group);
            if (inGroup.length === 0) return null;
            return (
              <Fragment key={group}>
                <div className="settings-rail-group">{translate(group)}</div>
                {inGroup.map((t) => (
                  <button
                    key={t.id}
                    type="button"
                    className={`settings-rail-item${t.id === current?.id ? " is-active" : ""}`}
                    aria-current={t.id === current?.id ? "page" : undefined}
                    data-tab={t.id}
                    onClick={() => setTab(t.id)}
                  >
                    <RailIcon id={t.id} />
                    <span>{translate(t.title)}</span>
                  </button>
                ))}
              </Fragment>
            );
          })}
        </nav>
        <section className="settings-main">
          <header className="settings-head">
            <h2 className="settings-title">{current ? translate(current.title) : ""}</h2>
            <button type="button" className="settings-close" aria-label={translate("Close settings")} onClick={onClose}>
              <svg viewBox="0 0 16 16" width="12" height="12" aria-hidden="true">
                <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
              </svg>
            </button>
          </header>
          <div className="settings-body" key={current?.id} data-tab={current?.id}>
            {content?.({ ...props, version, goTab: (id) => setTab(showableTab(id)) })}
          </div>
        </section>
      </div>
    </div>
  );
}
