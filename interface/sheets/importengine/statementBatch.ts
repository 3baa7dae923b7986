// Statements gathered to run a batch at a time: each call to the bridge carries as many of
// them as bind at most 30,000 values together, inside one transaction of its own, so a
// batch costs one round trip and one commit instead of one of each per statement. A call
// that fails leaves nothing of itself (the bridge rolls its transaction back); what each
// statement wrote is noted by its callback only once its call has committed.

import type { BindValue, Database } from "../../shell/host";

const MAX_BOUND = 30_000;

interface Entry {
  sql?: string;
  values: BindValue[];
  done?: () => void;
}

export class StatementBatch {
  private entries: Entry[] = [];

  get size(): number {
    return this.entries.length;
  }

  add(sql: string, values: BindValue[], done?: () => void): void {
    this.entries.push({ sql, values, done });
  }

  // A note that runs once every statement added before it has committed.
  then(done: () => void): void {
    this.entries.push({ values: [], done });
  }

  async commit(db: Database): Promise<void> {
    const entries = this.entries.splice(0);
    let start = 0;
    while (start < entries.length) {
      let end = start;
      let bound = 0;
      while (end < entries.length && (end === start || bound + entries[end].values.length <= MAX_BOUND)) {
        bound += entries[end].values.length;
        end++;
      }
      const chunk = entries.slice(start, end);
      const statements = chunk.filter((e) => e.sql !== undefined);
      const values = statements.flatMap((e) => e.values);
      if (statements.length === 1) await db.execute(statements[0].sql as string, values);
      else if (statements.length > 1) await db.execute(`BEGIN IMMEDIATE;\n${statements.map((e) => e.sql).join(";\n")};\nCOMMIT`, values);
      for (const e of chunk) e.done?.();
      start = end;
    }
  }
}
