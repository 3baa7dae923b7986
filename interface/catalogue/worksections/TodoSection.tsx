// The card's "To-do" section: the track's ordered to-dos with ticks, in-place editing,
// keyboard and drag reordering, an add row, adding from a template and saving the list as
// a template. Every change runs through the card's edit rule and then reloads the work.

import { useRef, useState, type KeyboardEvent } from "react";
import type { Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { matchAmong } from "../../shell/shortcuts";
import { useContextMenu, type MenuItem } from "../menus";
import {
  addTodo,
  applyTemplate,
  createTemplate,
  deleteTodo,
  editTodo,
  loadTemplates,
  loadWork,
  oneLine,
  planTemplate,
  reorderTodos,
  setTodoDone,
  textKey,
  type Todo,
  type TodoTemplate,
} from "../todos";
import { GrowingBox } from "./GrowingBox";
import { movedOrder, useRowDrag } from "./rowDrag";
import { Zone } from "./Zone";

export type EditRule = (what: string, action: string, write: () => unknown) => Promise<boolean>;

export interface TodoSectionProps {
  db: Database;
  trackId: string;
  title: string;
  todos: readonly Todo[];
  edit: EditRule;
  reload(): void;
  startsOpen: boolean;
  notice(text: string): void;
  openTemplates(): void;
}

// What choosing a template says and does, given the list as stored now.
export function templateChoice(present: readonly string[], template: TodoTemplate): { adds: boolean; message: string | null } {
  const texts = template.items.map((i) => i.text);
  const n = new Set(texts.map(textKey)).size;
  const plan = planTemplate(present, texts);
  if (plan.add.length > 0) return { adds: true, message: null };
  return {
    adds: false,
    message: n === 1 ? translate("The item is already on the list.") : translatePlural(n, "All {n} items are already on the list.", "All {n} items are already on the list."),
  };
}

export function addedMessage(added: number, skipped: number, name: string): string {
  const head = translatePlural(added, "Added {n} item from {name}.", "Added {n} items from {name}.", { name });
  return skipped > 0 ? `${head} ${translatePlural(skipped, "{n} was already on the list.", "{n} were already on the list.")}` : head;
}

export function TodoSection(props: TodoSectionProps) {
  const { db, trackId, todos, edit, reload } = props;
  const listRef = useRef<HTMLUListElement>(null);
  const reordering = useRef(false);
  const openMenu = useContextMenu();
  const templateButton = useRef<HTMLButtonElement>(null);
  const done = todos.filter((t) => t.done).length;

  const run = async (label: string, write: () => unknown) => {
    const ok = await edit("to-do", label, write);
    if (ok) reload();
    return ok;
  };

  const reorder = (ids: string[]) => {
    if (reordering.current) return;
    reordering.current = true;
    const had = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    void run(translate("Reordered the to-do list"), () => reorderTodos(db, trackId, ids)).finally(() => {
      reordering.current = false;
      if (had && had.isConnected) had.focus();
    });
  };

  const { drag, onPointerDown } = useRowDrag(listRef, (from, to) =>
    reorder(
      movedOrder(
        todos.map((t) => t.id),
        from,
        to,
      ),
    ),
  );

  const onRowKey = (e: KeyboardEvent, id: string) => {
    const step = matchAmong(e.nativeEvent, ["card-up", "card-down"]);
    if (!step) return;
    e.preventDefault();
    e.stopPropagation();
    const ids = todos.map((t) => t.id);
    const i = ids.indexOf(id);
    const j = i + (step === "card-up" ? -1 : 1);
    if (i < 0 || j < 0 || j >= ids.length) return;
    [ids[i], ids[j]] = [ids[j], ids[i]];
    reorder(ids);
  };

  const chooseTemplate = async (template: TodoTemplate) => {
    const present = (await loadWork(db, trackId)).todos.map((t) => t.text);
    const choice = templateChoice(present, template);
    if (!choice.adds) {
      if (choice.message) props.notice(choice.message);
      return;
    }
    let result = { added: 0, skipped: 0 };
    const ok = await run(translate("Added “{name}”", { name: template.name }), async () => {
      result = await applyTemplate(db, trackId, template.id);
    });
    if (ok) props.notice(addedMessage(result.added, result.skipped, template.name));
  };

  const openTemplateMenu = async () => {
    const button = templateButton.current;
    if (!button) return;
    let templates: TodoTemplate[] = [];
    try {
      templates = await loadTemplates(db);
    } catch (e) {
      console.warn("in progress: reading the templates —", e);
    }
    const r = button.getBoundingClientRect();
    const items: MenuItem[] = templates.map((t) => ({
      id: t.id,
      label: t.name,
      sub: translatePlural(t.items.length, "{n} item", "{n} items"),
      disabled: t.items.length === 0,
      onSelect: () => void chooseTemplate(t),
    }));
    if (items.length) items.push("sep");
    items.push({ id: "edit-templates", label: translate("Edit templates…"), onSelect: props.openTemplates });
    openMenu({ clientX: r.left, clientY: r.bottom + 4 }, { items });
  };

  return (
    <Zone section="todos" title={translate("To-do")} done={done} total={todos.length} startsOpen={props.startsOpen} className="ws-todo">
      <ul className="ws-list" ref={listRef}>
        {todos.map((t) => (
          <TodoRow
            key={t.id}
            todo={t}
            dragging={drag?.id === t.id}
            over={drag !== null && drag.over === t.id && drag.id !== t.id}
            onGrip={(e) => onPointerDown(e, t.id)}
            onKeyDown={(e) => onRowKey(e, t.id)}
            onTick={(on) => void run(on ? translate("Ticked a to-do item") : translate("Unticked a to-do item"), () => setTodoDone(db, t.id, on))}
            onText={(text) =>
              void run(oneLine(text) ? translate("Changed a to-do item") : translate("Deleted a to-do item"), () => editTodo(db, t.id, text))
            }
            onDelete={() => void run(translate("Deleted a to-do item"), () => deleteTodo(db, t.id))}
          />
        ))}
      </ul>
      <AddRow
        placeholder={translate("Add an item…")}
        label={translate("Add an item")}
        onAdd={(text) => run(translate("Added a to-do item"), () => addTodo(db, trackId, text))}
      />
      <div className="ws-tools">
        <button type="button" ref={templateButton} onClick={() => void openTemplateMenu()}>
          {translate("Add from template…")}
        </button>
        <SaveAsTemplate db={db} title={props.title} todos={todos} edit={edit} notice={props.notice} />
      </div>
    </Zone>
  );
}

function TodoRow(props: {
  todo: Todo;
  dragging: boolean;
  over: boolean;
  onGrip(e: React.PointerEvent<HTMLElement>): void;
  onKeyDown(e: KeyboardEvent): void;
  onTick(on: boolean): void;
  onText(text: string): void;
  onDelete(): void;
}) {
  const { todo } = props;
  const [draft, setDraft] = useState<string | null>(null);
  const skip = useRef(false);
  const value = draft ?? todo.text;
  return (
    <li
      className={"ws-row" + (todo.done ? " is-done" : "") + (props.dragging ? " is-dragging" : "") + (props.over ? " is-over" : "")}
      data-row-id={todo.id}
      onKeyDown={props.onKeyDown}
    >
      <span className="ws-grip" aria-hidden="true" onPointerDown={props.onGrip}>
        ⋮⋮
      </span>
      <input type="checkbox" className="ws-tick" checked={todo.done} aria-label={todo.text} onChange={(e) => props.onTick(e.target.checked)} />
      <GrowingBox
        value={value}
        aria-label={translate("To-do item")}
        onChange={(e) => setDraft(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            e.currentTarget.blur();
          } else if (e.key === "Escape") {
            e.preventDefault();
            e.stopPropagation();
            skip.current = true;
            setDraft(null);
            e.currentTarget.blur();
          }
        }}
        onBlur={() => {
          const text = draft;
          setDraft(null);
          if (skip.current) {
            skip.current = false;
            return;
          }
          if (text !== null && oneLine(text) !== todo.text) props.onText(text);
        }}
      />
      <button type="button" className="ws-delete" aria-label={translate("Delete item")} title={translate("Delete item")} onClick={props.onDelete}>
        ×
      </button>
    </li>
  );
}

// The add row of a list: Enter adds and keeps the focus, leaving adds too, Escape with text
// clears it. One add at a time; the box empties only if it still holds the added text.
export function AddRow(props: { placeholder: string; label: string; onAdd(text: string): Promise<unknown> }) {
  const [text, setText] = useState("");
  const live = useRef(text);
  live.current = text;
  const busy = useRef(false);
  const skip = useRef(false);
  const box = useRef<HTMLTextAreaElement>(null);
  const add = async () => {
    const t = live.current.trim();
    if (!t || busy.current) return;
    busy.current = true;
    const typed = live.current;
    try {
      const ok = await props.onAdd(t);
      if (ok !== false && live.current === typed) setText("");
    } finally {
      busy.current = false;
    }
  };
  return (
    <div
      className="ws-add"
      onMouseDown={(e) => {
        if (e.target !== box.current) {
          e.preventDefault();
          box.current?.focus();
        }
      }}
    >
      <span className="ws-plus" aria-hidden="true">
        +
      </span>
      <GrowingBox
        ref={box}
        value={text}
        placeholder={props.placeholder}
        aria-label={props.label}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            void add();
          } else if (e.key === "Escape" && text) {
            e.preventDefault();
            e.stopPropagation();
            skip.current = true;
            setText("");
            e.currentTarget.blur();
          }
        }}
        onBlur={() => {
          if (skip.current) {
            skip.current = false;
            return;
          }
          void add();
        }}
      />
    </div>
  );
}

function SaveAsTemplate(props: { db: Database; title: string; todos: readonly Todo[]; edit: EditRule; notice(text: string): void }) {
  const [name, setName] = useState<string | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const saving = useRef(false);
  const cancelled = useRef(false);
  const save = async (typed: string) => {
    setName(null);
    if (cancelled.current) {
      cancelled.current = false;
      return;
    }
    const trimmed = typed.trim();
    if (!trimmed || saving.current) return;
    saving.current = true;
    let stored: string | null = null;
    const texts = props.todos.map((t) => t.text);
    try {
      const ok = await props.edit("template", translate("Save as template"), async () => {
        const id = await createTemplate(props.db, trimmed, texts);
        stored = (await loadTemplates(props.db)).find((t) => t.id === id)?.name ?? null;
      });
      if (ok && stored !== null) props.notice(translate("Saved the template “{name}”.", { name: stored }));
    } finally {
      saving.current = false;
    }
  };
  return (
    <span className="ws-save-template">
      <button
        type="button"
        ref={button}
        disabled={props.todos.length === 0}
        onMouseDown={(e) => name !== null && e.preventDefault()}
        onClick={() => (name === null ? setName(props.title) : void save(name))}
      >
        {translate("Save as template")}
      </button>
      {name !== null && (
        <input
          className="ws-template-name"
          value={name}
          aria-label={translate("Template name")}
          ref={(el) => {
            if (el && !el.dataset.shown) {
              el.dataset.shown = "1";
              cancelled.current = false;
              el.focus();
              el.select();
            }
          }}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              void save(name);
              button.current?.focus();
            } else if (e.key === "Escape") {
              e.preventDefault();
              e.stopPropagation();
              cancelled.current = true;
              setName(null);
              button.current?.focus();
            }
          }}
          onBlur={() => name !== null && void save(name)}
        />
      )}
    </span>
  );
}
