// A track's to-dos and fix notes. Texts are stored trimmed and never blank (a blank text
// deletes the item); a to-do is one line. Every change stamps the track as touched: before
// edits, ticks and deletions (found through the item's track), after additions and reorders.

import type { Database } from "../../shell/host";
import { touchTracks } from "../store";
import { parseDuration } from "../releases";

export interface Todo {
  id: string;
  trackId: string;
  text: string;
  done: boolean;
  sortOrder: number;
}

export interface FixNote {
  id: string;
  trackId: string;
  atSec: number;
  text: string;
  done: boolean;
  createdAt: string;
}

// Line breaks with the blanks around them become one blank.
export const oneLine = (text: string) => text.replace(/\s*[\r\n]+\s*/g, " ").trim();

// 1:12 under an hour, 1:02:03 from an hour on; fractions are cut after a tiny nudge so
// 71.9999999 reads 1:12.
export function formatDuration(seconds: number): string {
  const s = Math.max(0, Math.floor((Number.isFinite(seconds) ? seconds : 0) + 0.000001));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = String(s % 60).padStart(2, "0");
  return h > 0 ? `${h}:${String(m).padStart(2, "0")}:${sec}` : `${m}:${sec}`;
}

export function parseFixTime(text: string): number | null {
  return parseDuration(text.trim().replace(/\./g, ":"));
}

export async function loadWork(db: Database, trackId: string): Promise<{ todos: Todo[]; fixes: FixNote[] }> {
  const [todos, fixes] = await Promise.all([
    db.select<{ id: string; text: string; done: number; sort_order: number }>(
      "SELECT id, text, done, sort_order FROM track_todos WHERE track_id = ? ORDER BY sort_order, rowid",
      [trackId],
    ),
    db.select<{ id: string; at_sec: number; text: string; done: number; created_at: string }>(
      "SELECT id, at_sec, text, done, created_at FROM track_fixes WHERE track_id = ? ORDER BY at_sec, created_at, rowid",
      [trackId],
    ),
  ]);
  return {
    todos: todos.map((r) => ({ id: r.id, trackId, text: r.text, done: Number(r.done) === 1, sortOrder: Number(r.sort_order) })),
    fixes: fixes.map((r) => ({ id: r.id, trackId, atSec: Number(r.at_sec), text: r.text, done: Number(r.done) === 1, createdAt: r.created_at })),
  };
}

async function trackOf(db: Database, table: "track_todos" | "track_fixes", id: string): Promise<string | null> {
  const rows = await db.select<{ track_id: string }>(`SELECT track_id FROM ${table} WHERE id = ?`, [id]);
  return rows[0]?.track_id ?? null;
}

async function stampItem(db: Database, table: "track_todos" | "track_fixes", id: string): Promise<void> {
  const track = await trackOf(db, table, id);
  if (track) await touchTracks(db, [track]);
}

export async function addTodo(db: Database, trackId: string, text: string): Promise<string | null> {
  const line = oneLine(text);
  if (!line) return null;
  const id = crypto.randomUUID();
  await db.execute(
    "INSERT INTO track_todos (id, track_id, text, done, sort_order) VALUES (?, ?, ?, 0, " +
      "(SELECT COALESCE(MAX(sort_order), 0) + 1 FROM track_todos WHERE track_id = ?))",
    [id, trackId, line, trackId],
  );
  await touchTracks(db, [trackId]);
  return id;
}

export async function deleteTodo(db: Database, id: string): Promise<void> {
  await stampItem(db, "track_todos", id);
  await db.execute("DELETE FROM track_todos WHERE id = ?", [id]);
}

export async function editTodo(db: Database, id: string, text: string): Promise<void> {
  const line = oneLine(text);
  if (!line) return deleteTodo(db, id);
  await stampItem(db, "track_todos", id);
  await db.execute("UPDATE track_todos SET text = ? WHERE id = ?", [line, id]);
}

export async function setTodoDone(db: Database, id: string, done: boolean): Promise<void> {
  await stampItem(db, "track_todos", id);
  await db.execute("UPDATE track_todos SET done = ? WHERE id = ?", [done ? 1 : 0, id]);
}

// The given ids of the track first (first occurrence), then its others in their order.
export async function reorderTodos(db: Database, trackId: string, ids: readonly string[]): Promise<void> {
  const current = (await loadWork(db, trackId)).todos.map((t) => t.id);
  if (current.length === 0) return;
  const known = new Set(current);
  const order = [...new Set(ids.filter((id) => known.has(id)))];
  for (const id of current) if (!order.includes(id)) order.push(id);
  const whens = order.map(() => "WHEN ? THEN ?").join(" ");
  const values: (string | number)[] = order.flatMap((id, i) => [id, i + 1]);
  await db.execute(
    `UPDATE track_todos SET sort_order = CASE id ${whens} END WHERE track_id = ? AND id IN (${order.map(() => "?").join(", ")})`,
    [...values, trackId, ...order],
  );
  await touchTracks(db, [trackId]);
}

export async function addFixNote(db: Database, trackId: string, seconds: number, text: string): Promise<string | null> {
  const t = text.trim();
  if (!t || !Number.isFinite(seconds) || seconds < 0) return null;
  const id = crypto.randomUUID();
  await db.execute("INSERT INTO track_fixes (id, track_id, at_sec, text) VALUES (?, ?, ?, ?)", [id, trackId, Math.floor(seconds), t]);
  await touchTracks(db, [trackId]);
  return id;
}

export async function deleteFixNote(db: Database, id: string): Promise<void> {
  await stampItem(db, "track_fixes", id);
  await db.execute("DELETE FROM track_fixes WHERE id = ?", [id]);
}

export async function updateFixNote(db: Database, id: string, change: { atSec?: number; text?: string; done?: boolean }): Promise<void> {
  if (change.text !== undefined && change.text.trim() === "") return deleteFixNote(db, id);
  await stampItem(db, "track_fixes", id);
  if (change.atSec !== undefined && Number.isFinite(change.atSec) && change.atSec >= 0) {
    await db.execute("UPDATE track_fixes SET at_sec = ? WHERE id = ?", [Math.floor(change.atSec), id]);
  }
  if (change.text !== undefined) await db.execute("UPDATE track_fixes SET text = ? WHERE id = ?", [change.text.trim(), id]);
  if (change.done !== undefined) await db.execute("UPDATE track_fixes SET done = ? WHERE id = ?", [change.done ? 1 : 0, id]);
}
