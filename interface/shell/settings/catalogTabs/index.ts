// The catalogue's tabs of the settings window: Vocabularies, Fields and Checks. Importing
// this folder registers them.
import "./catalogTabs.css";
import { registerCatalogTabs } from "./register";
export * from "./FieldsSettings";
export * from "./ChecksSettings";
export * from "./VocabularySettings";
export * from "./vocabValues";
export { registerCatalogTabs };

registerCatalogTabs();
