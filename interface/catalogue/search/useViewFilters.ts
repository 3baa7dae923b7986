// The catalogue table's query and filters for the active list, with the per-list memory:
// switching lists restores each list's own query and filters, and the memory is written
// 300 ms after the last change rather than on every key. A filter handed over by the main
// window (a pending facet) replaces the list's filters once.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import {
  applyQuickFilters,
  emptyFilterState,
  loadViewFilters,
  saveViewFilters,
  type FilterState,
  type ListValKey,
  type ViewFilterMemory,
} from "./filters";
import type { SearchScope } from "./search";
import type { Status } from "../statuses";

export const MEMORY_WRITE_MS = 300;

export interface PendingFacet {
  quality?: string[];
  listVals?: Partial<Record<ListValKey, string[]>>;
  platformIds?: string[];
  statuses?: Status[];
}

export function facetsFromPending(p: PendingFacet): FilterState {
  const state = emptyFilterState();
  state.listVals = { ...(p.listVals ?? {}) };
  if (p.quality?.length) state.listVals.quality = [...p.quality];
  state.platformIds = [...(p.platformIds ?? [])];
  state.statuses = [...(p.statuses ?? [])];
  return applyQuickFilters(state);
}

// Drops check filters whose checks are no longer enabled.
function withEnabledChecks(state: FilterState, enabledChecks: ReadonlySet<string>): FilterState {
  const ids = Object.keys(state.checks);
  if (ids.every((id) => enabledChecks.has(id))) return state;
  const checks: Record<string, boolean> = {};
  for (const id of ids) if (enabledChecks.has(id)) checks[id] = state.checks[id];
  return { ...state, checks };
}

export interface ViewFilters {
  query: string;
  facets: FilterState;
  scope: SearchScope;
  setQuery(q: string): void;
  setFacets(f: FilterState): void;
  setScope(s: SearchScope): void;
}

export function useViewFilters(
  listId: string,
  enabledChecks: ReadonlySet<string>,
  pendingFacet: PendingFacet | null | undefined,
  onPendingFacetConsumed: () => void,
): ViewFilters {
  const memory = useRef<ViewFilterMemory | null>(null);
  memory.current ??= loadViewFilters();
  const initial = () => {
    const entry = memory.current![listId];
    return entry ? { query: entry.query, facets: withEnabledChecks(entry.facets, enabledChecks) } : { query: "", facets: emptyFilterState() };
  };
  const [state, setState] = useState(() => ({ listId, ...initial(), scope: null as SearchScope }));
  const dirty = useRef(false);

  // A list switch reads the new list's entry before the rows are drawn.
  useLayoutEffect(() => {
    if (state.listId === listId) return;
    dirty.current = false;
    setState({ listId, ...initial(), scope: null });
  }, [listId]);

  useLayoutEffect(() => {
    if (!pendingFacet) return;
    dirty.current = true;
    setState((s) => ({ ...s, query: "", facets: facetsFromPending(pendingFacet), scope: null }));
    onPendingFacetConsumed();
  }, [pendingFacet, onPendingFacetConsumed]);

  useEffect(() => {
    if (!dirty.current || state.listId !== listId) return;
    const timer = setTimeout(() => {
      const mem = memory.current!;
      mem[listId] = { query: state.query, facets: state.facets };
      saveViewFilters(mem);
    }, MEMORY_WRITE_MS);
    return () => clearTimeout(timer);
  }, [state, listId]);

  const current = state.listId === listId ? state : { listId, ...initial(), scope: null };
  return {
    query: current.query,
    facets: current.facets,
    scope: current.scope,
    setQuery: (query) => {
      dirty.current = true;
      setState((s) => ({ ...s, query, scope: query.trim() ? s.scope : null }));
    },
    setFacets: (facets) => {
      dirty.current = true;
      setState((s) => ({ ...s, facets }));
    },
    setScope: (scope) => setState((s) => ({ ...s, scope })),
  };
}
