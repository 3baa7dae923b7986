// Confirmation dialogs: the card, the provider that lets any view ask a question and await
// the answer, and the close guard for editors that would lose unsaved work.
//
// A stray Enter never confirms: with the focus on the card itself Enter cancels, and the
// card takes the focus when it opens.

import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { translate } from "../texts";

export interface Question {
  title: string;
  message: string;
  note?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  danger?: boolean;
}

export type AskConfirm = (question: Question) => Promise<boolean>;

const FOCUSABLE =
  'button, a[href], input, textarea, select, [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

function focusables(card: HTMLElement): HTMLElement[] {
  return [...card.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !(el as HTMLButtonElement).disabled && el.getAttribute("aria-hidden") !== "true",
  );
}

// Whether a confirmation card is shown anywhere in the document; other dialogs leave
// Escape to the card while it is.
export function confirmOpen(): boolean {
  return document.querySelector(".confirm-card") !== null;
}

export interface ConfirmCardProps {
  title: string;
  ariaLabel?: string;
  children?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  danger?: boolean;
  confirmDisabled?: boolean;
  busy?: boolean;
  className?: string;
  // Where the focus goes when the card opens: the card itself, the cancel button, or a
  // given element (the cancel button when that is missing).
  initialFocus?: "card" | "cancel" | RefObject<HTMLElement | null>;
  onCancel: () => void;
  onConfirm: () => void;
}

export function ConfirmCard({
  title,
  ariaLabel,
  children,
  confirmLabel = translate("Delete"),
  cancelLabel = translate("Cancel"),
  danger = true,
  confirmDisabled = false,
  busy = false,
  className,
  initialFocus = "card",
  onCancel,
  onConfirm,
}: ConfirmCardProps) {
  const card = useRef<HTMLDivElement>(null);
  const cancelButton = useRef<HTMLButtonElement>(null);
  const cancelRef = useRef(onCancel);
  cancelRef.current = onCancel;

  useLayoutEffect(() => {
    if (initialFocus === "card") card.current?.focus();
    else if (initialFocus === "cancel") cancelButton.current?.focus();
    else (initialFocus.current ?? cancelButton.current)?.focus();
    // Only when the card opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const el = card.current;
      if (!el) return;
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        cancelRef.current();
      } else if (e.key === "Enter") {
        e.stopPropagation();
        if (document.activeElement === el || !el.contains(document.activeElement)) {
          e.preventDefault();
          cancelRef.current();
        }
      } else if (e.key === "Tab") {
        e.preventDefault();
        e.stopPropagation();
        const items = focusables(el);
        if (items.length === 0) return;
        const at = items.indexOf(document.activeElement as HTMLElement);
        const next = e.shiftKey
          ? at <= 0
            ? items[items.length - 1]
            : items[at - 1]
          : at < 0 || at === items.length - 1
            ? items[0]
            : items[at + 1];
        next.focus();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const onScrim = (e: MouseEvent) => {
    if (e.target === e.currentTarget && !busy) onCancel();
  };

  return (
    <div className="confirm-scrim" onMouseDown={onScrim}>
      <div
        ref={card}
        className={`confirm-card${className ? ` ${className}` : ""}`}
        role="alertdialog"
        aria-modal="true"
        aria-label={ariaLabel ?? title}
        tabIndex={-1}
      >
        <header className="confirm-head">
          <h2>{title}</h2>
        </header>
        <div className="confirm-body">{children}</div>
        <footer className="confirm-foot">
          <button ref={cancelButton} type="button" className="btn-quiet" disabled={busy} onClick={onCancel}>
            {cancelLabel}
          </button>
          <button
            type="button"
            className={danger ? "btn-danger" : "btn-accent"}
            disabled={busy || confirmDisabled}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </footer>
      </div>
    </div>
  );
}

interface Asked {
  id: number;
  question: Question;
  answer: (yes: boolean) => void;
}

const ConfirmContext = createContext<AskConfirm>(async () => false);

// The provider mounted last answers askConfirm; with none mounted every question is "no".
let mountedAsk: AskConfirm | null = null;

export const askConfirm: AskConfirm = (question) => (mountedAsk ? mountedAsk(question) : Promise.resolve(false));

export function useAskConfirm(): AskConfirm {
  return useContext(ConfirmContext);
}

export function ConfirmProvider({ children }: { children: ReactNode }) {
  const [asked, setAsked] = useState<Asked | null>(null);
  const current = useRef<Asked | null>(null);
  const nextId = useRef(1);

  const ask = useCallback<AskConfirm>(
    (question) =>
      new Promise<boolean>((resolve) => {
        // A question asked while another is shown replaces it; the earlier asker hears "no".
        current.current?.answer(false);
        const entry: Asked = {
          id: nextId.current++,
          question,
          answer: (yes) => {
            if (current.current === entry) {
              current.current = null;
              setAsked(null);
            }
            resolve(yes);
          },
        };
        current.current = entry;
        setAsked(entry);
      }),
    [],
  );

  useEffect(() => {
    mountedAsk = ask;
    return () => {
      if (mountedAsk === ask) mountedAsk = null;
      current.current?.answer(false);
    };
  }, [ask]);

  const q = asked?.question;
  return (
    <ConfirmContext.Provider value={ask}>
      {children}
      {asked && q && (
        <ConfirmCard
          key={asked.id}
          title={q.title}
          confirmLabel={q.confirmLabel}
          cancelLabel={q.cancelLabel}
          danger={q.danger ?? true}
          onCancel={() => asked.answer(false)}
          onConfirm={() => asked.answer(true)}
        >
          <p className="confirm-message">{q.message}</p>
          {q.note && <p className="confirm-note">{q.note}</p>}
        </ConfirmCard>
      )}
    </ConfirmContext.Provider>
  );
}

export interface GuardedCloseOptions {
  onClose: () => void;
  dirty: boolean;
  busy?: boolean;
  title: string;
  message: string;
  note?: string;
  confirmLabel?: string;
  cancelLabel?: string;
}

const NUDGE_MS = 420;

// For editors in a dialog: a click beside the dialog only rings it; closing with unsaved
// changes asks first.
export function useGuardedClose(options: GuardedCloseOptions) {
  const ask = useAskConfirm();
  const [nudging, setNudging] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(options);
  latest.current = options;

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const nudge = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    setNudging(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setNudging(false);
    }, NUDGE_MS);
  }, []);

  const requestClose = useCallback(async () => {
    const o = latest.current;
    if (o.busy) return;
    if (!o.dirty) return o.onClose();
    const yes = await ask({
      title: o.title,
      message: o.message,
      note: o.note,
      confirmLabel: o.confirmLabel,
      cancelLabel: o.cancelLabel,
      danger: true,
    });
    if (yes) latest.current.onClose();
  }, [ask]);

  const scrimProps = {
    onMouseDown: (e: MouseEvent) => {
      if (e.target === e.currentTarget) nudge();
    },
  };

  return { requestClose, nudge, nudging, scrimProps };
}

export const guardedClose = useGuardedClose;
