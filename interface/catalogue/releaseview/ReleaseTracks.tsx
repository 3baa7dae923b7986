// The numbered tracks of an open release: reordered by dragging (after 5 px) or by keyboard
// (Space picks up and drops, Escape cancels); a drop shows the new order at once and the
// owner saves it. A click that isn't the end of a drag, or Enter, opens the track.

import { useEffect, useState, type MouseEvent } from "react";
import { DndContext, KeyboardSensor, PointerSensor, closestCenter, useSensor, useSensors, type DragEndEvent } from "@dnd-kit/core";
import { SortableContext, arrayMove, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { translate } from "../../shell/texts";
import type { Track } from "../store";

export interface ReleaseTracksProps {
  trackIds: readonly string[];
  trackOf(id: string): Track | undefined;
  selectedTrackId: string | null;
  onOpen(trackId: string): void;
  onReorder(trackIds: string[]): void;
  onMenu(trackId: string, event: MouseEvent): void;
}

export function ReleaseTracks({ trackIds, trackOf, selectedTrackId, onOpen, onReorder, onMenu }: ReleaseTracksProps) {
  const [order, setOrder] = useState<string[]>([...trackIds]);
  const key = trackIds.join("\u0000");
  // A reread of the links (after a save or a failed one) shows the stored order.
  useEffect(() => setOrder([...trackIds]), [key]);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 5 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || active.id === over.id) return;
    const next = arrayMove(order, order.indexOf(String(active.id)), order.indexOf(String(over.id)));
    setOrder(next);
    onReorder(next);
  };
  if (order.length === 0) return <p className="rel-none">{translate("No tracks yet.")}</p>;
  return (
    <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
      <SortableContext items={order} strategy={verticalListSortingStrategy}>
        <ol className="rel-tracks">
          {order.map((id, i) => (
            <ReleaseTrackItem
              key={id}
              id={id}
              pos={i + 1}
              track={trackOf(id)}
              selected={id === selectedTrackId}
              onOpen={() => onOpen(id)}
              onMenu={(e) => onMenu(id, e)}
            />
          ))}
        </ol>
      </SortableContext>
    </DndContext>
  );
}

function ReleaseTrackItem({ id, pos, track, selected, onOpen, onMenu }: { id: string; pos: number; track: Track | undefined; selected: boolean; onOpen(): void; onMenu(e: MouseEvent): void }) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id });
  const title = track ? track.title.trim() || translate("Untitled") : translate("Track in progress");
  const named = track ? title : translate("Track");
  return (
    <li
      ref={setNodeRef}
      className={["rel-track", selected ? "is-selected" : "", isDragging ? "is-dragging" : ""].filter(Boolean).join(" ")}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      {...attributes}
      {...listeners}
      aria-label={translate("{pos}. {title} — open the track", { pos: String(pos), title: named })}
      aria-current={selected ? "true" : undefined}
      onClick={() => {
        if (!isDragging) onOpen();
      }}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          onOpen();
          return;
        }
        listeners?.onKeyDown?.(e);
      }}
      onContextMenu={onMenu}
    >
      <span className="rel-pos">{pos}</span>
      <span className="rel-tracktitle">{title}</span>
    </li>
  );
}
