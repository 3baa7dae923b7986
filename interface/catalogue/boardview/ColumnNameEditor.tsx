// A stage's name in its column head, edited in place. Problems show under the name for
// 4 s or until the text is edited.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { translate } from "../../shell/texts";
import { stageNameProblem, type Stage } from "../board";

export const PROBLEM_MS = 4000;

export type RenameAnswer = "empty" | "gone" | "taken" | "ok";

export interface ColumnNameEditorProps {
  stage: Stage;
  stages: readonly Stage[];
  onRename(stageId: string, name: string): Promise<RenameAnswer>;
}

export function ColumnNameEditor({ stage, stages, onRename }: ColumnNameEditorProps) {
  const [text, setText] = useState(stage.name);
  const [problem, setProblem] = useState("");
  const input = useRef<HTMLInputElement>(null);
  const cancelled = useRef(false);
  // Taken as the new name is committed, so a key pressed once it shows edits it.
  useLayoutEffect(() => setText(stage.name), [stage.name]);
  useEffect(() => {
    if (!problem) return;
    const t = window.setTimeout(() => setProblem(""), PROBLEM_MS);
    return () => window.clearTimeout(t);
  }, [problem]);

  const commit = async () => {
    if (cancelled.current) {
      cancelled.current = false;
      return;
    }
    const typed = text;
    const issue = stageNameProblem(stages, typed, stage.id);
    if (issue !== null) {
      setText(stage.name);
      setProblem(issue);
      return;
    }
    if (typed.trim() === stage.name) {
      setText(stage.name);
      return;
    }
    const answer = await onRename(stage.id, typed);
    if (answer === "ok") return;
    setText(stage.name);
    if (answer === "taken") setProblem(translate("There is already a stage called {name}.", { name: typed.trim() }));
  };

  return (
    <span className="bv-name-wrap">
      <input
        ref={input}
        className="bv-name"
        value={text}
        size={Math.max(3, text.length)}
        spellCheck={false}
        aria-label={translate("Name of {stage}", { stage: stage.name })}
        title={stage.name}
        onChange={(e) => {
          setText(e.target.value);
          setProblem("");
        }}
        onKeyDown={(e) => {
          e.stopPropagation();
          if (e.key === "Enter") input.current?.blur();
          else if (e.key === "Escape") {
            e.preventDefault();
            cancelled.current = true;
            setText(stage.name);
            input.current?.blur();
          }
        }}
        onBlur={() => void commit()}
      />
      {problem && (
        <span className="bv-name-problem" role="status">
          {problem}
        </span>
      )}
    </span>
  );
}
