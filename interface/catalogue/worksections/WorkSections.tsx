// The card's work sections: which of "To-do" and "Fix notes" show and whether they start
// open, and the track's work as last loaded, reloaded after every change of the sections.

import { ZoneLink } from "./Zone";
import { useCallback, useEffect, useRef, useState } from "react";
import type { CardWorkContext } from "../card";
import { loadWork, type FixNote, type Todo } from "../todos";
import { FixSection } from "./FixSection";
import { TodoSection } from "./TodoSection";

export interface SectionPlan {
  todo: { open: boolean } | null;
  fix: { open: boolean } | null;
}

// A track in progress shows both, open; a catalogue track only those with items, closed.
export function workSections(stage: string, counts: { todos: number; fixes: number }): SectionPlan {
  if (stage === "in_progress") return { todo: { open: true }, fix: { open: true } };
  return { todo: counts.todos > 0 ? { open: false } : null, fix: counts.fixes > 0 ? { open: false } : null };
}

async function hasRender(context: CardWorkContext): Promise<boolean> {
  const rows = await context.db.select<{ one: number }>(
    "SELECT 1 AS one FROM track_versions WHERE track_id = ? AND kind = 'version' AND path IS NOT NULL LIMIT 1",
    [context.trackId],
  );
  return rows.length > 0;
}

export function WorkSections({ context, openTemplates }: { context: CardWorkContext; openTemplates(): void }) {
  const { db, trackId } = context;
  const [work, setWork] = useState<{ trackId: string; todos: Todo[]; fixes: FixNote[]; playable: boolean } | null>(null);
  const loads = useRef(0);
  const live = useRef(context);
  live.current = context;

  const reload = useCallback(() => {
    const me = ++loads.current;
    void Promise.all([loadWork(db, trackId), hasRender(live.current).catch(() => false)])
      .then(([w, playable]) => {
        if (me === loads.current) setWork({ trackId, ...w, playable });
      })
      .catch((e) => console.warn("in progress: reading a track's to-dos and fix notes —", e));
  }, [db, trackId]);

  useEffect(reload, [reload]);

  const afterChange = useCallback(() => {
    reload();
    live.current.reloadCard();
  }, [reload]);

  if (!work || work.trackId !== trackId) return null;
  const plan = workSections(context.stage, { todos: work.todos.length, fixes: work.fixes.length });
  // The sections are remade when the track or its stage changes.
  const key = `${trackId}:${context.stage}`;
  return (
    <ZoneLink.Provider value={{ reportOpen: context.reportOpen, openRequest: context.openRequest }}>
      {plan.todo && (
        <TodoSection
          key={"todo:" + key}
          db={db}
          trackId={trackId}
          title={context.title}
          todos={work.todos}
          edit={(what, action, write) => context.edit(what, action, write)}
          reload={afterChange}
          startsOpen={plan.todo.open}
          notice={context.notice}
          openTemplates={openTemplates}
        />
      )}
      {plan.fix && (
        <FixSection
          key={"fix:" + key}
          db={db}
          trackId={trackId}
          fixes={work.fixes}
          edit={(what, action, write) => context.edit(what, action, write)}
          reload={afterChange}
          startsOpen={plan.fix.open}
          notice={context.notice}
          playable={work.playable}
        />
      )}
    </ZoneLink.Provider>
  );
}
