// Reading the wizard's sheets: each sheet once for the life of the dialog; a failed read is
// tried again when the user comes back to it; an abandoned read's answer, error and
// progress are dropped (the host is not asked to cancel it).

import { useEffect, useRef, useState } from "react";
import { errorText } from "../../catalogue/changes";
import { onSpreadsheetProgress, readSheet, type SheetData, type SpreadsheetFile, type SpreadsheetProgress } from "../reading";

export interface SheetReading {
  sheet: SheetData | null;
  progress: SpreadsheetProgress | null;
  error: string;
}

export function useSheet(source: SpreadsheetFile, sheetIndex: number): SheetReading {
  const [loaded, setLoaded] = useState<Map<string, SheetData>>(() =>
    source.preloaded ? new Map([[source.sheetNames[0] ?? source.preloaded.name, source.preloaded]]) : new Map(),
  );
  const [progress, setProgress] = useState<SpreadsheetProgress | null>(null);
  const [error, setError] = useState("");
  const reading = useRef(0);
  const name = source.sheetNames[sheetIndex] ?? "";
  const sheet = loaded.get(name) ?? null;

  useEffect(() => {
    if (sheet || name === "") return;
    const token = ++reading.current;
    const current = () => reading.current === token;
    setError("");
    setProgress({ stage: "opening", sheet: name, done: 0, total: 0 });
    let unlisten: (() => void) | null = null;
    let ended = false;
    void onSpreadsheetProgress((p) => {
      if (current() && p.sheet === name) setProgress(p);
    }).then((stop) => {
      if (ended) stop();
      else unlisten = stop;
    });
    const end = () => {
      ended = true;
      unlisten?.();
    };
    readSheet(source.path, name).then(
      (data) => {
        end();
        if (!current()) return;
        setProgress(null);
        setLoaded((old) => new Map(old).set(name, data));
      },
      (e: unknown) => {
        end();
        if (!current()) return;
        setProgress(null);
        setError(errorText(e));
      },
    );
    return () => {
      // Moving away abandons the read: its outcome no longer counts.
      if (reading.current === token) reading.current++;
      end();
    };
  }, [source.path, name, sheet]);

  return { sheet, progress: sheet ? null : progress, error: sheet ? "" : error };
}
