// To-do templates: reusable lists, catalogue-wide, stamping no track. Two names, and two
// to-do texts, are the same when equal after trimming and lower-casing.

import type { Database } from "../../shell/host";
import { templateDisplayText } from "../board";
import { addTodo, loadWork } from "./work";

export interface TodoTemplate {
  id: string;
  name: string;
  sortOrder: number;
  items: { id: string; text: string; sortOrder: number }[];
}

export const textKey = (text: string) => text.trim().toLowerCase();

export function uniqueTemplateName(names: readonly string[], name: string): string {
  const base = name.trim();
  const taken = new Set(names.map(textKey));
  if (!taken.has(textKey(base))) return base;
  for (let n = 2; ; n++) if (!taken.has(textKey(`${base} ${n}`))) return `${base} ${n}`;
}

// Which item texts a template adds to a list: each key once, none already present.
export function planTemplate(present: readonly string[], items: readonly string[]): { add: string[]; skipped: number } {
  const have = new Set(present.map(textKey));
  const seen = new Set<string>();
  const skipped = new Set<string>();
  const add: string[] = [];
  for (const text of items) {
    const key = textKey(text);
    if (have.has(key)) skipped.add(key);
    else if (!seen.has(key)) {
      seen.add(key);
      add.push(text);
    }
  }
  return { add, skipped: skipped.size };
}

export async function loadTemplates(db: Database): Promise<TodoTemplate[]> {
  const [templates, items] = await Promise.all([
    db.select<{ id: string; name: string; sort_order: number }>("SELECT id, name, sort_order FROM todo_templates ORDER BY sort_order, rowid"),
    db.select<{ id: string; template_id: string; text: string; sort_order: number }>(
      "SELECT id, template_id, text, sort_order FROM todo_template_items ORDER BY sort_order, rowid",
    ),
  ]);
  return templates.map((t) => ({
    id: t.id,
    name: templateDisplayText(t.id, t.name),
    sortOrder: Number(t.sort_order),
    items: items
      .filter((i) => i.template_id === t.id)
      .map((i) => ({ id: i.id, text: templateDisplayText(i.id, i.text), sortOrder: Number(i.sort_order) })),
  }));
}

export async function createTemplate(db: Database, name: string, items: readonly string[]): Promise<string | null> {
  if (!name.trim()) return null;
  const all = await loadTemplates(db);
  const id = crypto.randomUUID();
  const sort = Math.max(0, ...all.map((t) => t.sortOrder)) + 1;
  await db.execute("INSERT INTO todo_templates (id, name, sort_order) VALUES (?, ?, ?)", [id, uniqueTemplateName(all.map((t) => t.name), name), sort]);
  let n = 0;
  for (const text of items) {
    if (!text.trim()) continue;
    await db.execute("INSERT INTO todo_template_items (id, template_id, text, sort_order) VALUES (?, ?, ?, ?)", [crypto.randomUUID(), id, text.trim(), ++n]);
  }
  return id;
}

export async function applyTemplate(db: Database, trackId: string, templateId: string): Promise<{ added: number; skipped: number }> {
  const template = (await loadTemplates(db)).find((t) => t.id === templateId);
  if (!template) return { added: 0, skipped: 0 };
  const { todos } = await loadWork(db, trackId);
  const plan = planTemplate(
    todos.map((t) => t.text),
    template.items.map((i) => i.text),
  );
  let added = 0;
  for (const text of plan.add) if (await addTodo(db, trackId, text)) added++;
  return { added, skipped: plan.skipped };
}

export async function renameTemplate(db: Database, id: string, name: string): Promise<"empty" | "gone" | "taken" | "ok"> {
  if (!name.trim()) return "empty";
  const all = await loadTemplates(db);
  if (!all.some((t) => t.id === id)) return "gone";
  if (all.some((t) => t.id !== id && textKey(t.name) === textKey(name))) return "taken";
  await db.execute("UPDATE todo_templates SET name = ? WHERE id = ?", [name.trim(), id]);
  return "ok";
}

// The given existing ids first (first occurrence), then the rest in their current order.
function fullOrder(current: readonly string[], ids: readonly string[]): string[] {
  const known = new Set(current);
  const order = [...new Set(ids.filter((id) => known.has(id)))];
  for (const id of current) if (!order.includes(id)) order.push(id);
  return order;
}

export async function reorderTemplates(db: Database, ids: readonly string[]): Promise<void> {
  const order = fullOrder((await loadTemplates(db)).map((t) => t.id), ids);
  for (const [i, id] of order.entries()) await db.execute("UPDATE todo_templates SET sort_order = ? WHERE id = ?", [i + 1, id]);
}

export async function reorderTemplateItems(db: Database, templateId: string, ids: readonly string[]): Promise<void> {
  const template = (await loadTemplates(db)).find((t) => t.id === templateId);
  if (!template) return;
  const order = fullOrder(template.items.map((i) => i.id), ids);
  for (const [i, id] of order.entries()) {
    await db.execute("UPDATE todo_template_items SET sort_order = ? WHERE id = ? AND template_id = ?", [i + 1, id, templateId]);
  }
}

export async function addTemplateItem(db: Database, templateId: string, text: string): Promise<string | null> {
  const t = text.trim();
  if (!t) return null;
  const found = await db.select<{ id: string }>("SELECT id FROM todo_templates WHERE id = ?", [templateId]);
  if (!found.length) return null;
  const id = crypto.randomUUID();
  await db.execute(
    "INSERT INTO todo_template_items (id, template_id, text, sort_order) VALUES (?, ?, ?, " +
      "(SELECT COALESCE(MAX(sort_order), 0) + 1 FROM todo_template_items WHERE template_id = ?))",
    [id, templateId, t, templateId],
  );
  return id;
}

export async function deleteTemplateItem(db: Database, id: string): Promise<void> {
  await db.execute("DELETE FROM todo_template_items WHERE id = ?", [id]);
}

export async function editTemplateItem(db: Database, id: string, text: string): Promise<void> {
  if (!text.trim()) return deleteTemplateItem(db, id);
  await db.execute("UPDATE todo_template_items SET text = ? WHERE id = ?", [text.trim(), id]);
}

export interface DeletedTemplate {
  template: TodoTemplate;
  index: number;
}

export async function deleteTemplate(db: Database, id: string): Promise<DeletedTemplate | null> {
  const all = await loadTemplates(db);
  const index = all.findIndex((t) => t.id === id);
  if (index < 0) return null;
  await db.execute("DELETE FROM todo_templates WHERE id = ?", [id]);
  try {
    await db.execute("DELETE FROM todo_template_items WHERE template_id NOT IN (SELECT id FROM todo_templates)");
  } catch (e) {
    console.warn("in progress: sweeping a deleted template's items —", e);
  }
  return { template: all[index], index };
}

// Puts a deleted template back with its ids, under a free name, at its old place.
export async function restoreTemplate(db: Database, record: DeletedTemplate): Promise<string> {
  const { template, index } = record;
  const others = (await loadTemplates(db)).filter((t) => t.id !== template.id);
  const name = uniqueTemplateName(others.map((t) => t.name), template.name);
  await db.execute("DELETE FROM todo_template_items WHERE template_id = ?", [template.id]);
  await db.execute("DELETE FROM todo_templates WHERE id = ?", [template.id]);
  await db.execute("INSERT INTO todo_templates (id, name, sort_order) VALUES (?, ?, ?)", [template.id, name, template.sortOrder]);
  for (const item of template.items) {
    await db.execute("INSERT INTO todo_template_items (id, template_id, text, sort_order) VALUES (?, ?, ?, ?)", [item.id, template.id, item.text, item.sortOrder]);
  }
  const ids = others.map((t) => t.id);
  ids.splice(Math.min(index, ids.length), 0, template.id);
  await reorderTemplates(db, ids);
  return name;
}
