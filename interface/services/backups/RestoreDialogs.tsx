// The restore's dialogs: the confirmation, and the alerts that leave only a restart.

import { useLayoutEffect, useRef, useState } from "react";
import { lastPathPart, shortenPath } from "../../lib/helpers";
import { ConfirmCard } from "../../shell/main/index";
import { formatBytes, formatWhen, timeAgo, translate } from "../../shell/texts";
import type { BackupEntry } from "./commands";
import { deviceName } from "./rows";

export interface RestoreBackupConfirmProps {
  entry: BackupEntry;
  folder: string | null;
  onCancel(): void;
  onConfirm(): void;
}

function whereItIs(entry: BackupEntry, folder: string | null): string {
  if (entry.place === "file") return shortenPath(entry.path, 38);
  if (entry.place === "local") return translate("on this computer");
  return folder ? lastPathPart(folder) : translate("your folder");
}

export function RestoreBackupConfirm({ entry, folder, onCancel, onConfirm }: RestoreBackupConfirmProps) {
  const [restoring, setRestoring] = useState(false);
  const when = formatWhen(entry.when);
  const facts = [timeAgo(entry.when), formatBytes(entry.size), whereItIs(entry, folder)];
  if (entry.device) facts.push(translate("taken on {name}", { name: deviceName(entry.device) }));
  return (
    <ConfirmCard
      title={translate("Restore this backup?")}
      ariaLabel={translate("Restore a backup")}
      confirmLabel={restoring ? translate("Restoring…") : translate("Restore and restart")}
      busy={restoring}
      initialFocus="cancel"
      onCancel={() => !restoring && onCancel()}
      onConfirm={() => {
        if (restoring) return;
        setRestoring(true);
        onConfirm();
      }}
    >
      <p className="restore-when">{when}</p>
      <p className="restore-facts">{facts.join(" · ")}</p>
      <p className="confirm-message">
        {entry.place === "file"
          ? translate(
              "This file was checked and it is a tunewell catalog. It takes the place of your catalog, and tunewell restarts. Everything added or changed since {when} will not be in it.",
              { when },
            )
          : translate(
              "This backup takes the place of your catalog, and tunewell restarts. Everything added or changed since {when} will not be in it.",
              { when },
            )}
      </p>
      <p className="confirm-note">{translate("Your catalog as it is right now is backed up first, so this can be walked back.")}</p>
    </ConfirmCard>
  );
}

// A modal alert whose one way out is the restart.
function RestartAlert({ text, reason, onRestart }: { text: string; reason?: string; onRestart(): void }) {
  const button = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => button.current?.focus(), []);
  const title = translate("tunewell has to restart");
  return (
    <div className="confirm-scrim">
      <div className="confirm-card" role="alertdialog" aria-modal="true" aria-label={title}>
        <header className="confirm-head">
          <h2>{title}</h2>
        </header>
        <p className="confirm-message">{text}</p>
        {reason && <p className="restart-reason">{reason}</p>}
        <footer className="confirm-foot">
          <button ref={button} type="button" className="btn-accent" onClick={onRestart}>
            {translate("Restart tunewell")}
          </button>
        </footer>
      </div>
    </div>
  );
}

export function RestartNeeded({ reason, onRestart }: { reason: string; onRestart(): void }) {
  return (
    <RestartAlert
      text={translate("The catalog was not replaced, and tunewell has already let go of its catalog file for the swap — so it cannot carry on in this window.")}
      reason={reason}
      onRestart={onRestart}
    />
  );
}

// The copy was restored, but the catalogue it replaced couldn't be backed up first.
export function RestoredWithoutSafetyCopy({ onRestart }: { onRestart(): void }) {
  return (
    <RestartAlert
      text={translate("The backup is restored, but your catalog as it was could not be backed up first, so this can’t be walked back.")}
      onRestart={onRestart}
    />
  );
}
