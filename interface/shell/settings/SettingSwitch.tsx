// The on/off switch that every settings tab uses.

export interface SettingSwitchProps {
  on: boolean;
  onChange(on: boolean): void;
  label: string;
  // Shown but not changeable (the system decides).
  locked?: boolean;
}

export function SettingSwitch({ on, onChange, label, locked = false }: SettingSwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      className={`setting-switch${on ? " is-on" : ""}`}
      aria-checked={on}
      aria-label={label}
      disabled={locked}
      onClick={() => onChange(!on)}
    >
      <span className="setting-switch-knob" aria-hidden="true" />
    </button>
  );
}
