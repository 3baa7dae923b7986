// The "Columns" button of the catalogue table and its popover: the field layout zone by
// zone with a switch per field and per zone for this view, presets, Reset, and dragging
// fields to reorder the one layout (which the track card and the filter menu follow too).

import { useDismiss } from "../../lib/useDismiss";
import { useEffect, useRef, useState } from "react";
import { DndContext, PointerSensor, closestCenter, useSensor, useSensors, type DragEndEvent } from "@dnd-kit/core";
import { SortableContext, useSortable, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { translate, translatePlural } from "../../shell/texts";
import { ZONE_PREFIX, fieldZones, layoutOrder, resetFieldOrder, saveFieldOrder, useFieldLayout, type FieldItem, type FieldZone } from "../fields";
import type { ColumnsView } from "../table";
import { columnPresets, dropOrder, matchingPreset, presetVisibility } from "./columnPresets";
import "./columns.css";

const DRAG_START_PX = 4;

// The table's "columns" command and the paint brush open the chooser of the mounted table.
const openers = new Set<() => void>();
export function requestColumnsChooser(): void {
  for (const open of openers) open();
}

const isMarker = (key: string) => key.startsWith(ZONE_PREFIX);

type SwitchState = "on" | "off" | "half";

function Switch({ state, label, title, onToggle }: { state: SwitchState; label: string; title?: string; onToggle: () => void }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={state === "on" ? "true" : state === "half" ? "mixed" : "false"}
      aria-label={label}
      title={title}
      className={`col-switch is-${state}`}
      onClick={onToggle}
    >
      <span className="col-switch-knob" aria-hidden="true" />
    </button>
  );
}

function ZoneRow({ zone, items, first, view }: { zone: FieldZone; items: readonly FieldItem[]; first: boolean; view: ColumnsView }) {
  const { setNodeRef, isOver, transform, transition } = useSortable({ id: ZONE_PREFIX + zone.id, disabled: { draggable: true, droppable: first } });
  const shown = items.filter((i) => view.visibility[i.key]).length;
  const state: SwitchState = items.length > 0 && shown === items.length ? "on" : shown > 0 ? "half" : "off";
  const name = translate(zone.name);
  return (
    <div ref={setNodeRef} className={"col-zone" + (isOver ? " is-over" : "")} data-key={ZONE_PREFIX + zone.id} style={{ transform: CSS.Translate.toString(transform), transition }}>
      <span className="col-zone-name">{name}</span>
      <span className="col-zone-count">{items.length === 0 ? translate("Drag a field here") : `${shown}/${items.length}`}</span>
      {items.length > 0 && (
        <Switch
          state={state}
          title={translate(zone.hint)}
          label={state === "on" ? translate("Show every {zone} column — currently all on", { zone: name }) : translate("Show every {zone} column", { zone: name })}
          onToggle={() => view.changeVisibility(Object.fromEntries(items.map((i) => [i.key, state !== "on"])))}
        />
      )}
    </div>
  );
}

function FieldRow({ item, view }: { item: FieldItem; view: ColumnsView }) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id: item.key });
  const on = !!view.visibility[item.key];
  return (
    <div
      ref={setNodeRef}
      className={"col-field" + (item.enabled ? "" : " is-disabled") + (isDragging ? " is-dragging" : "")}
      data-key={item.key}
      style={{ transform: CSS.Translate.toString(transform), transition }}
    >
      <button type="button" className="col-handle" aria-label={translate("Drag {name}", { name: item.name })} {...attributes} {...listeners}>
        ⠿
      </button>
      <span className="col-field-name">{item.name}</span>
      {on && view.hiddenByWidth.includes(item.key) && <span className="col-field-note">{translate("On, hidden — window too narrow")}</span>}
      <Switch
        state={on ? "on" : "off"}
        label={translate("Show {name} as a column", { name: item.name })}
        title={translate("Show as a column in this list")}
        onToggle={() => view.changeVisibility({ [item.key]: !on })}
      />
    </div>
  );
}

export function ColumnsChooser({ view }: { view: ColumnsView }) {
  const layout = useFieldLayout();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: DRAG_START_PX } }));

  useEffect(() => {
    const opener = () => setOpen(true);
    openers.add(opener);
    return () => void openers.delete(opener);
  }, []);
  useDismiss(open, root, () => setOpen(false));

  const enabledKeys = layout.filter((i) => i.enabled).map((i) => i.key);
  const preset = matchingPreset(view.visibility, enabledKeys);
  const shown = layout.filter((i) => view.visibility[i.key]).length;
  const order = layoutOrder(layout);
  const byKey = new Map(layout.map((i) => [i.key, i]));
  const hidden = view.hiddenByWidth.length;

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over) return;
    const next = dropOrder(order, String(active.id), String(over.id), isMarker);
    if (next) saveFieldOrder(next);
  };

  return (
    <div className="col-chooser" ref={root}>
      <button
        type="button"
        className="col-chooser-btn"
        aria-expanded={open}
        title={translate("Choose which fields show, and in what order")}
        onClick={() => setOpen((o) => !o)}
      >
        {translate("Columns")} <span className="col-chooser-state">{preset ? translate(preset.name) : `${shown}/${layout.length}`}</span>
      </button>
      {open && (
        <div className="col-pop" role="dialog" aria-label={translate("Columns")}>
          <div className="col-pop-head">
            <strong>{translate("Columns")}</strong>
            <span className="col-pop-count">
              {shown} / {layout.length}
            </span>
            <button
              type="button"
              className="col-reset"
              onClick={() => {
                resetFieldOrder();
                view.resetVisibility();
              }}
            >
              {translate("Reset")}
            </button>
          </div>
          <p className="col-pop-line">{translate("Drag to order — the track card follows")}</p>
          <div className="col-presets" role="group" aria-label={translate("Column presets")}>
            {columnPresets.map((p) => (
              <button key={p.id} type="button" title={translate(p.hint)} aria-pressed={preset?.id === p.id} onClick={() => view.changeVisibility(presetVisibility(p, enabledKeys))}>
                {translate(p.name)}
              </button>
            ))}
          </div>
          {hidden > 0 && (
            <p className="col-pop-note">{translatePlural(hidden, "{n} column is hidden to fit the window", "{n} columns are hidden to fit the window")}</p>
          )}
          <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
            <SortableContext items={order} strategy={verticalListSortingStrategy}>
              <div className="col-order">
                {order.map((key, index) => {
                  if (isMarker(key)) {
                    const zone = fieldZones.find((z) => ZONE_PREFIX + z.id === key)!;
                    const items = layout.filter((i) => i.zone === zone.id);
                    if (zone.id === "checks" && items.length === 0) return null;
                    return <ZoneRow key={key} zone={zone} items={items} first={index === 0} view={view} />;
                  }
                  const item = byKey.get(key);
                  return item ? <FieldRow key={key} item={item} view={view} /> : null;
                })}
              </div>
            </SortableContext>
          </DndContext>
        </div>
      )}
    </div>
  );
}
