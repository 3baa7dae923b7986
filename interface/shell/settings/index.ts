// The settings window: its frame and tab registry, the shell's own tabs (Your details,
// Appearance, Platforms, Keyboard shortcuts, About), the switch every tab uses, the
// product mark and your details.
// Other features import this folder only through this file.
import "./builtInTabs";
import "./catalogTabs";
import "./inprogress";
export * from "./SettingsView";
export * from "./settingsTabs";
export * from "./SettingSwitch";
export * from "./ProductMark";
export * from "./AppearanceTab";
export * from "./YourDetailsTab";
export * from "./yourDetails";
export * from "./about/AboutTab";
export * from "./about/LicensesView";
export * from "./PlatformsSettings";
