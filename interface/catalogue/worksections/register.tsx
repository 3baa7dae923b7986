import { setCardWorkSections } from "../card";
import { WorkSections } from "./WorkSections";

// The card draws the sections; `openTemplates` opens the settings on the templates.
// Answers the function that takes them away again.
export function registerWorkSections(openTemplates: () => void): () => void {
  setCardWorkSections((context) => <WorkSections key={context.trackId} context={context} openTemplates={openTemplates} />);
  return () => setCardWorkSections(null);
}
