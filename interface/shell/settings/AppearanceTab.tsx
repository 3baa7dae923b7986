// The Appearance tab: per-computer preferences that apply the moment they are flipped.
// The interface size is not here: the zoom keys and the main window's slider set it.

import { useEffect, useState, type ReactNode } from "react";
import {
  compactRows,
  reducedMotion,
  setCompactRows,
  setReduceMotion,
  setStatusSounds,
  statusSoundsOn,
  systemReducedMotion,
} from "../frame";
import { languageChoice, setLanguage, translate, type LanguageChoice } from "../texts";
import { SettingSwitch } from "./SettingSwitch";

// The hints feature adds its "Show hints" setting here when it arrives.
let extraSettings: (() => ReactNode) | null = null;
export function setAppearanceExtras(render: (() => ReactNode) | null): void {
  extraSettings = render;
}

export function SettingRow({ label, description, children }: { label: string; description: string; children: ReactNode }) {
  return (
    <div className="setting-row">
      <div className="setting-text">
        <div className="setting-label">{label}</div>
        <div className="setting-desc">{description}</div>
      </div>
      <div className="setting-control">{children}</div>
    </div>
  );
}

// The system's reduced-motion request, followed while the tab is shown.
function useSystemReducedMotion(): boolean {
  const [reduced, setReduced] = useState(systemReducedMotion);
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia("(prefers-reduced-motion: reduce)");
    const follow = () => setReduced(query.matches);
    query.addEventListener?.("change", follow);
    return () => query.removeEventListener?.("change", follow);
  }, []);
  return reduced;
}

const LANGUAGES: { choice: LanguageChoice; label: () => string }[] = [
  { choice: "system", label: () => translate("Same as system") },
  // Each language is named in itself.
  { choice: "en", label: () => "English" },
  { choice: "ru", label: () => "Русский" },
];

export function AppearanceTab() {
  const systemReduced = useSystemReducedMotion();
  const [language, setShownLanguage] = useState(languageChoice);
  const [motion, setMotion] = useState(reducedMotion);
  const [compact, setCompact] = useState(compactRows);
  const [sounds, setSounds] = useState(statusSoundsOn);
  useEffect(() => setMotion(reducedMotion()), [systemReduced]);

  return (
    <div className="appearance-tab">
      <p className="settings-hint">{translate("Preferences are saved on this computer and apply the moment you flip them.")}</p>
      <SettingRow label={translate("Language")} description={translate("The window reloads in the new language.")}>
        <div className="lang-buttons" role="group" aria-label={translate("Language")}>
          {LANGUAGES.map(({ choice, label }) => (
            <button
              key={choice}
              type="button"
              className={`lang-button${language === choice ? " is-active" : ""}`}
              aria-pressed={language === choice}
              onClick={() => {
                setLanguage(choice);
                setShownLanguage(languageChoice());
              }}
            >
              {label()}
            </button>
          ))}
        </div>
      </SettingRow>
      <SettingRow
        label={translate("Reduce motion")}
        description={
          systemReduced
            ? translate("Your system asks for reduced motion, so this stays on.")
            : translate("Turn off panel slides and pop animations. On automatically when your system asks for reduced motion.")
        }
      >
        <SettingSwitch
          on={motion}
          locked={systemReduced}
          label={translate("Reduce motion")}
          onChange={(on) => {
            setReduceMotion(on);
            setMotion(reducedMotion());
          }}
        />
      </SettingRow>
      <SettingRow label={translate("Compact rows")} description={translate("Tighten the track list so more tracks fit on screen at once.")}>
        <SettingSwitch
          on={compact}
          label={translate("Compact rows")}
          onChange={(on) => {
            setCompactRows(on);
            setCompact(on);
          }}
        />
      </SettingRow>
      <SettingRow label={translate("Status sounds")} description={translate("Hear a sound when you change a status.")}>
        <SettingSwitch
          on={sounds}
          label={translate("Status sounds")}
          onChange={(on) => {
            setStatusSounds(on);
            setSounds(on);
          }}
        />
      </SettingRow>
      {extraSettings?.()}
    </div>
  );
}
