// The rows of a select, typed by the caller: the bridge answers plain records whose shape
// the statement decides.

import type { BindValue, Database } from "../shell/host/database";

export async function selectRows<T>(db: Database, query: string, values: BindValue[] = []): Promise<T[]> {
  return (await db.select(query, values)) as unknown as T[];
}
