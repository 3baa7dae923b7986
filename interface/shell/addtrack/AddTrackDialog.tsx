// Add track: a title and four pills for where the track goes (a board stage or the
// catalogue), its list, its date and, for the catalogue, its number. Every open starts
// fresh; the next free number is read once as it opens.

import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type PointerEvent as ReactPointerEvent, type ReactNode } from "react";
import { stageColour, type Stage } from "../../catalogue/board";
import { DatePicker, type DateValue } from "../../catalogue/card";
import { errorText } from "../../catalogue/changes";
import { listColors, type List, type TrackBriefLookup } from "../../catalogue/lists";
import { openContextMenu, type MenuItem } from "../../catalogue/menus";
import { nextCatalogNo } from "../../catalogue/store";
import { today } from "../../lib/dates";
import { Icon } from "../../lib/icons";
import type { Database } from "../host";
import { confirmOpen, useGuardedClose } from "../main/confirm";
import { translate } from "../texts";
import {
  addButtonText,
  addTrack,
  initialDestination,
  initialList,
  nameLine,
  offeredLists,
  type AddDestination,
  type AddOrigin,
  type NameLookup,
} from "./addTrackRules";
import "./addTrack.css";

export interface AddTrackDialogProps {
  db: Database;
  lists: readonly List[];
  stages: readonly Stage[];
  nameIndex: NameLookup;
  briefOf: TrackBriefLookup;
  defaultListId: string | null;
  targetStage: string | null;
  origin: AddOrigin;
  onClose(): void;
  onAdded(id: string, stage: "catalog" | "in_progress", listId: string | null): void;
  // The add failed: the window reloads, so a track made before the failure shows.
  onFailed?(): void;
}

type PillMenu = "destination" | "list";
// A press this soon after its menu closed is the press that closed it.
const REOPEN_MS = 40;

// Keeps the width of the widest of its texts, so the row does not move when a choice changes.
function Sized({ texts, shown }: { texts: readonly ReactNode[]; shown: ReactNode }) {
  return (
    <span className="add-sized">
      {texts.map((t, i) => (
        <span key={i} className="add-sized-ghost" aria-hidden="true">
          {t}
        </span>
      ))}
      <span className="add-sized-shown">{shown}</span>
    </span>
  );
}

export function AddTrackDialog(props: AddTrackDialogProps) {
  const { db, lists, stages, nameIndex, briefOf, origin } = props;
  const [title, setTitle] = useState("");
  const [firstList] = useState(() => initialList(lists, props.defaultListId, origin));
  const [listId, setListId] = useState<string | null>(firstList);
  const [destination, setDestination] = useState<AddDestination>(() => initialDestination(stages, props.targetStage, origin));
  const [date, setDate] = useState<DateValue | null>(() => ({ iso: today(), precision: "day" }));
  const [next, setNext] = useState<string | null>(null);
  const [typed, setTyped] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [menu, setMenu] = useState<PillMenu | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const titleBox = useRef<HTMLInputElement>(null);
  const closedAt = useRef<Record<PillMenu, number>>({ destination: 0, list: 0 });
  const live = useRef(true);

  useEffect(() => {
    titleBox.current?.focus();
    nextCatalogNo(db).then(
      (n) => live.current && setNext(n),
      (e) => console.warn("add track: reading the next number —", e),
    );
    return () => {
      live.current = false;
    };
  }, [db]);

  const offered = useMemo(() => offeredLists(lists, firstList), [lists, firstList]);
  const colorOf = useMemo(() => listColors(lists), [lists]);
  const line = nameLine(title, destination, nameIndex, briefOf);
  const blank = title.trim() === "";
  const toCatalog = destination.kind === "catalog";
  const numberInUse = typed !== null && typed.trim() !== "" ? typed.trim() : (next ?? "");

  const { requestClose, nudging, scrimProps } = useGuardedClose({
    onClose: props.onClose,
    dirty: !blank,
    busy,
    title: translate("Leave without adding?"),
    message: translate("The track you typed here is not added."),
    note: translate("Nothing else in your catalog changes."),
    confirmLabel: translate("Discard"),
    cancelLabel: translate("Keep typing"),
  });

  // Escape closes only when nothing over the dialog took it first.
  useLayoutEffect(() => {
    const key = (e: globalThis.KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented || menu !== null || confirmOpen()) return;
      e.preventDefault();
      void requestClose();
    };
    document.addEventListener("keydown", key);
    return () => document.removeEventListener("keydown", key);
  }, [menu, requestClose]);

  const focusTitle = () => setTimeout(() => titleBox.current?.focus(), 0);

  const add = async () => {
    if (blank || busy) return;
    setBusy(true);
    setFailure(null);
    try {
      const added = await addTrack(db, { title, listId, destination, date, number: toCatalog ? numberInUse : "" });
      props.onAdded(added.id, added.stage, added.listId);
      props.onClose();
    } catch (e) {
      if (!live.current) return;
      setFailure(translate("Couldn't save {what} — {err}", { what: translate("track"), err: errorText(e) }));
      props.onFailed?.();
    } finally {
      if (live.current) setBusy(false);
    }
  };

  const openMenu = (which: PillMenu, el: HTMLElement, items: MenuItem[]) => {
    if (performance.now() - closedAt.current[which] < REOPEN_MS) return;
    const r = el.getBoundingClientRect();
    setMenu(which);
    openContextMenu(
      { clientX: r.left, clientY: r.bottom + 4 },
      {
        items,
        onClose: () => {
          closedAt.current[which] = performance.now();
          setMenu(null);
          setTimeout(() => {
            const active = document.activeElement;
            if (!active || active === document.body) titleBox.current?.focus();
          }, 0);
        },
      },
    );
  };

  const choose = (apply: () => void) => () => {
    apply();
    focusTitle();
  };

  const stageName = (s: Stage) => s.name;
  const destinationItems = (): MenuItem[] => {
    const items: MenuItem[] = stages.map((s) => ({
      id: `stage-${s.id}`,
      label: stageName(s),
      swatch: { shape: "dot", color: stageColour(s.color)?.h ?? "var(--muted)" },
      checked: destination.kind === "stage" && destination.stageId === s.id,
      onSelect: choose(() => setDestination({ kind: "stage", stageId: s.id })),
    }));
    if (stages.length) items.push("sep");
    items.push({
      id: "catalog",
      label: translate("Ready — straight to the catalog"),
      sub: next ? translate("gets number {n}", { n: next }) : undefined,
      checked: toCatalog,
      onSelect: choose(() => setDestination({ kind: "catalog" })),
    });
    return items;
  };

  const listItems = (): MenuItem[] => [
    {
      id: "unfiled",
      label: translate("Unfiled"),
      swatch: { shape: "tray", color: "var(--muted)" },
      checked: listId === null,
      onSelect: choose(() => setListId(null)),
    },
    ...offered.map((l) => ({
      id: `list-${l.id}`,
      label: l.name,
      swatch: { color: colorOf(l.id) },
      checked: listId === l.id,
      onSelect: choose(() => setListId(l.id)),
    })),
  ];

  // A pointer press opens the menu (the same press that closed it does not); the keyboard
  // opens it through the click.
  const pillHandlers = (which: PillMenu, items: () => MenuItem[]) => ({
    onPointerDown: (e: ReactPointerEvent<HTMLButtonElement>) => {
      if (e.button !== 0) return;
      e.preventDefault();
      openMenu(which, e.currentTarget, items());
    },
    onClick: (e: React.MouseEvent<HTMLButtonElement>) => {
      if (e.detail === 0) openMenu(which, e.currentTarget, items());
    },
    "aria-haspopup": "menu" as const,
    "aria-expanded": menu === which,
  });

  const stage = destination.kind === "stage" ? stages.find((s) => s.id === destination.stageId) : undefined;
  const stageDot = (s: Stage | undefined) => ({ background: (s && stageColour(s.color)?.h) || "var(--muted)" });
  const destinationText = (d: "catalog" | Stage | null) =>
    d === "catalog" ? (
      <>
        <span className="add-dot" style={{ background: "var(--accent)" }} />
        {translate("Catalog")}
      </>
    ) : d === null ? (
      <>
        <span className="add-dot" style={stageDot(undefined)} />
        {translate("In progress")}
      </>
    ) : (
      <>
        <span className="add-dot" style={stageDot(d)} />
        <span style={{ color: stageColour(d.color)?.h }}>{stageName(d)}</span>
      </>
    );
  const destinationTexts = ["catalog" as const, ...(stages.length ? stages : [null])].map(destinationText);

  const chosenList = lists.find((l) => l.id === listId);
  const listText = (l: List | undefined) =>
    l ? (
      <>
        <span className="add-swatch" style={{ background: colorOf(l.id) }} />
        {l.name}
      </>
    ) : (
      <>
        <Icon name="inbox" size={14} />
        {translate("Unfiled")}
      </>
    );

  const onTitleKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      void add();
    }
  };

  const leaveNumber = async () => {
    if (typed === null || typed.trim() !== "") return;
    try {
      const n = await nextCatalogNo(db);
      if (!live.current) return;
      setNext(n);
      setTyped(null);
    } catch (e) {
      console.warn("add track: reading the next number —", e);
    }
  };

  const numberText = typed ?? next ?? "";

  return (
    <div className="add-scrim" {...scrimProps}>
      <div className={`add-dialog${nudging ? " is-shaking" : ""}`} role="dialog" aria-modal="true" aria-label={translate("Add track")}>
        <header className="add-head">
          <h2>{translate("Add track")}</h2>
          <button type="button" className="add-close" aria-label={translate("Close")} onClick={() => void requestClose()}>
            <Icon name="close" />
          </button>
        </header>
        <div className="add-body">
          <input
            ref={titleBox}
            type="text"
            className={`add-title${line ? " is-wrong" : ""}`}
            value={title}
            placeholder={translate("Working title…")}
            aria-label={translate("Title")}
            aria-invalid={line ? true : undefined}
            onChange={(e) => setTitle(e.target.value)}
            onKeyDown={onTitleKey}
          />
          <div className="add-name-line" role="status" title={line ?? undefined}>
            {line && (
              <>
                <span className="add-name-dot" />
                {line}
              </>
            )}
          </div>
          <div className="add-pills">
            <button type="button" className="add-pill" {...pillHandlers("destination", destinationItems)}>
              <Sized texts={destinationTexts} shown={destinationText(toCatalog ? "catalog" : (stage ?? null))} />
              <Icon name="chevron-down" size={12} />
            </button>
            <button
              type="button"
              className="add-pill"
              aria-label={chosenList ? chosenList.name : translate("Unfiled")}
              {...pillHandlers("list", listItems)}
            >
              <Sized texts={[listText(undefined), ...offered.map(listText)]} shown={listText(chosenList)} />
              <Icon name="chevron-down" size={12} />
            </button>
            <DatePicker
              value={date}
              onChange={setDate}
              short
              tooltip={false}
              className="add-pill"
              placeholder={translate("Add date")}
              before={<Icon name="calendar" size={14} />}
              after={<Icon name="chevron-down" size={12} />}
            />
            <label className={`add-pill add-number${toCatalog ? "" : " is-off"}`} aria-hidden={toCatalog ? undefined : true}>
              #
              <input
                type="text"
                value={numberText}
                aria-label={translate("Catalog number")}
                tabIndex={toCatalog ? undefined : -1}
                disabled={!toCatalog}
                style={{ width: `${Math.max(2, numberText.length) + 1}ch` }}
                onChange={(e) => setTyped(e.target.value)}
                onBlur={() => void leaveNumber()}
                onKeyDown={(e) => {
                  if (e.key === "Enter") {
                    e.preventDefault();
                    e.currentTarget.blur();
                  }
                }}
              />
            </label>
          </div>
          {failure && (
            <p className="add-failure" role="alert">
              {failure}
            </p>
          )}
        </div>
        <footer className="add-foot">
          <button type="button" className="btn-quiet" onClick={() => void requestClose()}>
            {translate("Cancel")}
          </button>
          <button type="button" className="btn-accent" disabled={blank || busy} onClick={() => void add()}>
            {addButtonText(busy, line !== null, destination)}
          </button>
        </footer>
      </div>
    </div>
  );
}
