// The rail's icons, one per tab.

import type { SettingsTabId } from "./settingsTabs";

const PATHS: Record<SettingsTabId, string> = {
  you: "M8 8.2a2.7 2.7 0 1 0 0-5.4 2.7 2.7 0 0 0 0 5.4ZM3 13.5c.6-2.3 2.6-3.6 5-3.6s4.4 1.3 5 3.6",
  appearance: "M3 4.5h5M11 4.5h2M3 8h1.5M7.5 8H13M3 11.5h6M12 11.5h1M9.5 3v3M5.5 6.5v3M10.5 10v3",
  files: "M2.5 4.5v7.5h11V6H8L6.5 4.5h-4Z",
  platforms: "M3 3h4v4H3zM9 3h4v4H9zM3 9h4v4H3zM9 9h4v4H9z",
  vocab: "M2.8 8.6V3h5.6l5 5-5.6 5.6-5-5ZM5.5 5.6h.01",
  fields: "M4 2.5h5.5L12 5v8.5H4zM6 7.5h4M6 10h4",
  checks: "M3 3h10v10H3zM5.5 8l1.8 1.8 3.3-3.6",
  inprogress: "M2.5 3h3v10h-3zM6.5 3h3v6h-3zM10.5 3h3v8h-3z",
  exchange: "M2.5 3h11v10h-11zM2.5 6.5h11M2.5 10h11M6.5 3v10",
  backups: "M8 2.3 3 4.2v3.9c0 2.9 2.1 5 5 5.8 2.9-.8 5-2.9 5-5.8V4.2Z",
  shortcuts: "M2 4.5h12v7H2zM4.5 7h.01M7 7h.01M9.5 7h.01M12 7h.01M5 9.4h6",
  about: "M8 14A6 6 0 1 0 8 2a6 6 0 0 0 0 12ZM8 7.2v4M8 5h.01",
};

export function RailIcon({ id }: { id: SettingsTabId }) {
  return (
    <svg className="rail-icon" viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
      <path d={PATHS[id]} fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}
