// The main window's Releases view: its data from the window's state, the request to show one
// release (the card's "Show release", which switches to the view and closes Add track and the
// settings window), and the reread after every release write.

import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { setCardReleasesBlock, type CardReleasesContext } from "../../catalogue/card";
import { ReleasesView, TrackReleases } from "../../catalogue/releaseview";
import { commandEntries } from "../commands";
import { shownReleases } from "./catalogData";
import type { MainState, MainStore } from "./mainStore";

export function useReleasesView(store: MainStore, state: MainState, closeSettings: () => void, openSettings: (tab?: string) => void) {
  const [focus, setFocus] = useState<string | null>(null);
  const releases = useMemo(() => shownReleases(state), [state.releases, state.releaseLinks, state.tracks]);
  const usedPlatformIds = useMemo(() => new Set(Object.values(state.listPlatformMap).flat()), [state.listPlatformMap]);

  const showRelease = useCallback(
    (id: string) => {
      store.setView("rel");
      commandEntries.closeAddTrack();
      closeSettings();
      setFocus(id);
    },
    [store, closeSettings],
  );

  // The card's Releases section reads the window's releases as they change.
  const show = useRef(showRelease);
  show.current = showRelease;
  useEffect(() => {
    setCardReleasesBlock((context) => <CardReleases store={store} context={context} onShowRelease={(id) => show.current(id)} openSettings={openSettings} />);
    return () => setCardReleasesBlock(null);
  }, [store, openSettings]);

  const view =
    state.view === "rel" && state.hydrated && state.db ? (
      <ReleasesView
        db={state.db}
        releases={releases}
        links={state.releaseLinks}
        tracks={state.tracks}
        platforms={state.platforms}
        usedPlatformIds={usedPlatformIds}
        selectedTrackId={state.selectedTrackId}
        focusRequest={focus}
        onFocusConsumed={() => setFocus(null)}
        onReleasesChanged={store.onReleasesChanged}
        onOpenTrack={(id) => store.selectTrack(id)}
        onOpenPlatformSettings={() => openSettings("platforms")}
        onToast={store.toast}
        onScheduleUndo={store.onScheduleUndo}
      />
    ) : null;
  return { view, showRelease };
}

function CardReleases({ store, context, onShowRelease, openSettings }: { store: MainStore; context: CardReleasesContext; onShowRelease(id: string): void; openSettings(tab?: string): void }) {
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const releases = useMemo(() => shownReleases(state), [state.releases, state.releaseLinks, state.tracks]);
  if (!state.db) return null;
  return (
    <TrackReleases
      db={state.db}
      trackId={context.trackId}
      isrc={context.isrc}
      platforms={state.platforms}
      releases={releases}
      links={state.releaseLinks}
      guard={(what, write) => context.guard(what, write)}
      onReleasesChanged={store.onReleasesChanged}
      onToast={context.notice}
      onScheduleUndo={store.onScheduleUndo}
      onOpenPlatformSettings={() => openSettings("platforms")}
      onShowRelease={onShowRelease}
    />
  );
}
