// The Releases view and the release details it shares with the track card.
// Other features import this folder only through this file.
export { ReleasesView, type ReleasesViewProps } from "./ReleasesView";
export { ReleaseDetails, EditableFact, openReleaseLink, type ReleaseDetailsProps } from "./ReleaseDetails";
export * from "./releaseViewModel";
export { TrackReleases, type TrackReleasesProps } from "./TrackReleases";
