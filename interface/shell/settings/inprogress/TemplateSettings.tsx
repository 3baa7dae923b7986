// The templates editor of the In progress tab: each template collapsible with its name, its
// items (reordered by dragging, edited in place, added and deleted), deleting with a routine
// undo, and "New template". Writes reload only this editor; undo and redo also tell the
// main window.

import { useEffect, useMemo, useRef, useState } from "react";
import {
  addTemplateItem,
  createTemplate,
  deleteTemplate,
  deleteTemplateItem,
  editTemplateItem,
  loadTemplates,
  renameTemplate,
  reorderTemplateItems,
  restoreTemplate,
  textKey,
  type DeletedTemplate,
  type TodoTemplate,
} from "../../../catalogue/todos";
import { AddRow, movedOrder, useRowDrag } from "../../../catalogue/worksections";
import { dragRowClass, RowGrip } from "./RowGrip";
import { translate, translatePlural } from "../../texts";
import { makeGuard, newestOnly, type Guard } from "./guard";
import { NameBox, type EditorProps } from "./StageSettings";

export function TemplateSettings(props: EditorProps) {
  const { db } = props;
  const live = useRef(props);
  live.current = props;
  const [templates, setTemplates] = useState<TodoTemplate[]>([]);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [focusName, setFocusName] = useState<string | null>(null);
  const [errors, setErrors] = useState<{ id: string; text: string } | null>(null);
  const first = useRef(true);
  const newest = useMemo(newestOnly, []);

  const reload = () =>
    newest(
      () => loadTemplates(db),
      (all) => {
        setTemplates(all);
        if (first.current && all.length) {
          first.current = false;
          setExpanded(new Set([all[0].id]));
        }
      },
    );
  const guard = makeGuard(reload, (t) => live.current.onFlash(t));
  const write = async (run: () => Promise<unknown>) => {
    const ok = await guard.write(run);
    if (ok) await reload().catch((e) => console.warn("in progress settings: reading the templates —", e));
    return ok;
  };
  const afterUndo = async () => {
    await reload().catch(() => undefined);
    live.current.onChanged();
  };

  useEffect(() => {
    reload().catch((e) => console.warn("in progress settings: reading the templates —", e));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [db, props.dataVersion]);

  const rename = async (t: TodoTemplate, text: string) => {
    if (!text.trim() || text.trim() === t.name) return;
    const other = templates.find((o) => o.id !== t.id && textKey(o.name) === textKey(text));
    if (other) {
      setErrors({ id: t.id, text: translate("There is already a template called {name}.", { name: other.name }) });
      return;
    }
    let answer = "gone";
    const ok = await write(async () => {
      answer = await renameTemplate(db, t.id, text);
    });
    if (ok && answer === "taken") setErrors({ id: t.id, text: translate("There is already a template called {name}.", { name: text.trim() }) });
  };

  const remove = async (t: TodoTemplate) => {
    let record: DeletedTemplate | null = null;
    const ok = await write(async () => {
      record = await deleteTemplate(db, t.id);
    });
    if (!ok || !record) return;
    let current: DeletedTemplate = record;
    const name = current.template.name;
    const msg = translate("Deleted the template “{name}”", { name });
    let back = name;
    live.current.onScheduleUndo(
      msg,
      async () => {
        back = await guard.undoWrite(() => restoreTemplate(db, current));
        await afterUndo();
      },
      "routine",
      {
        redo: async () => {
          const again = await guard.undoWrite(() => deleteTemplate(db, current.template.id));
          if (again) current = again;
          await afterUndo();
        },
        undoText: () =>
          back !== name ? translate("Undone: the template “{name}” is back as “{back}”.", { name, back }) : translate("Undone: {what}.", { what: msg }),
      },
    );
  };

  const create = async () => {
    let id: string | null = null;
    const ok = await write(async () => {
      id = await createTemplate(db, translate("New template"), []);
    });
    if (ok && id) {
      const made: string = id;
      setExpanded((s) => new Set([...s, made]));
      setFocusName(made);
    }
  };

  return (
    <section className="ip-block ip-templates" aria-labelledby="ip-templates-head">
      <div className="ip-head">
        <h3 id="ip-templates-head">{translate("To-do templates")}</h3>
        <span className="ip-count">{translatePlural(templates.length, "{n} template", "{n} templates")}</span>
      </div>
      {templates.map((t) => {
        const open = expanded.has(t.id);
        return (
          <div key={t.id} className="ip-template">
            <div className="ip-row-main">
              <button
                type="button"
                className="ip-collapse"
                aria-expanded={open}
                aria-label={open ? translate("Collapse template") : translate("Expand template")}
                onClick={() =>
                  setExpanded((s) => {
                    const next = new Set(s);
                    if (open) next.delete(t.id);
                    else next.add(t.id);
                    return next;
                  })
                }
              >
                {open ? "▾" : "▸"}
              </button>
              <NameBox
                stored={t.name}
                label={translate("Name of the template")}
                inputRef={(el) => {
                  if (el && focusName === t.id) {
                    setFocusName(null);
                    el.focus();
                    el.select();
                  }
                }}
                onFocus={() => setErrors(null)}
                onEdit={() => setErrors((e) => (e?.id === t.id ? null : e))}
                onCommit={(text) => rename(t, text)}
              />
              <span className="ip-tracks">{translatePlural(t.items.length, "{n} item", "{n} items")}</span>
              <button
                type="button"
                className="ip-delete"
                aria-label={translate("Delete template {name}", { name: t.name })}
                title={translate("Delete template")}
                onClick={() => void remove(t)}
              >
                ×
              </button>
            </div>
            {errors?.id === t.id && (
              <p className="ip-problem" role="status">
                {errors.text}
              </p>
            )}
            {open && <TemplateItems db={db} template={t} write={write} guard={guard} />}
          </div>
        );
      })}
      <button type="button" className="ip-new" onClick={() => void create()}>
        <span aria-hidden="true">+ </span>
        {translate("New template")}
      </button>
    </section>
  );
}

function TemplateItems(props: { db: EditorProps["db"]; template: TodoTemplate; write(run: () => Promise<unknown>): Promise<boolean>; guard: Guard }) {
  const { db, template, write } = props;
  const listRef = useRef<HTMLUListElement>(null);
  const [shown, setShown] = useState(template.items);
  useEffect(() => setShown(template.items), [template.items]);
  const { drag, onPointerDown } = useRowDrag(listRef, (from, to) => {
    const order = movedOrder(
      shown.map((i) => i.id),
      from,
      to,
    );
    setShown(order.map((id) => shown.find((i) => i.id === id)!).filter(Boolean));
    void write(() => reorderTemplateItems(db, template.id, order));
  });
  return (
    <div className="ip-items">
      <ul className="ip-rows" ref={listRef}>
        {shown.map((item) => (
          <li
            key={item.id}
            data-row-id={item.id}
            className={dragRowClass("ip-row ip-item", drag, item.id)}
          >
            <div className="ip-row-main">
              <RowGrip onPointerDown={(e) => onPointerDown(e, item.id)} />
              <NameBox
                stored={item.text}
                label={translate("To-do item")}
                onCommit={async (text) => {
                  if (text.trim() !== item.text) await write(() => editTemplateItem(db, item.id, text));
                }}
              />
              <button
                type="button"
                className="ip-delete"
                aria-label={translate("Delete item")}
                title={translate("Delete item")}
                onClick={() => void write(() => deleteTemplateItem(db, item.id))}
              >
                ×
              </button>
            </div>
          </li>
        ))}
      </ul>
      <AddRow placeholder={translate("Add an item…")} label={translate("Add an item")} onAdd={(text) => write(() => addTemplateItem(db, template.id, text))} />
    </div>
  );
}
