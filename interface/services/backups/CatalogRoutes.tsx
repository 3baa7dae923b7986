// The two ways a catalogue leaves the program, at the top of the Backups tab and of the
// Import & export tab; the other tab's term switches to it.

import { translate } from "../../shell/texts";

export type CatalogRoute = "backup" | "spreadsheet";

// `go` switches to the other tab; without it (that tab not there) the term has no button.
export function CatalogRoutes({ here, go }: { here: CatalogRoute; go?: () => void }) {
  const term = (route: CatalogRoute, name: string, text: string, goLabel: string) => (
    <div className={`routes-term${route === here ? " is-here" : ""}`}>
      <dt>{name}</dt>
      <dd>
        {text}
        {route === here ? (
          <span className="routes-here">{translate("On this tab")}</span>
        ) : (
          go && (
            <button type="button" className="routes-go" onClick={go}>
              {goLabel}
            </button>
          )
        )}
      </dd>
    </div>
  );
  return (
    <section className="routes" aria-label={translate("The two ways a catalog leaves tunewell")}>
      <p className="routes-lede">{translate("Your catalog leaves this app two ways, and only one of them is a backup.")}</p>
      <dl>
        {term(
          "backup",
          translate("Backup"),
          translate("The whole catalog in one file. Only tunewell can open it, and it is the only thing you can restore from."),
          translate("Backups"),
        )}
        {term(
          "spreadsheet",
          translate("Spreadsheet"),
          translate("A readable table of your tracks. Anything can open it, and part of the catalog stays behind."),
          translate("Import & export"),
        )}
      </dl>
    </section>
  );
}
