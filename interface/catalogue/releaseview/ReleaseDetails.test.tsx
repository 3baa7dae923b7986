// The release details' own rules: a platform that is no longer visible reads "Add platform";
// a link opens with "https://" in front unless it has a web scheme; a failed open says so.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { setTransport, type Transport } from "../../shell/host";
import type { Release } from "../releases";
import { ReleaseDetails } from "./ReleaseDetails";

const release = (over: Partial<Release> = {}): Release => ({
  id: "r",
  title: "Weather",
  kind: "album",
  releasedBy: null,
  releaseDate: null,
  datePrecision: null,
  link: null,
  upc: null,
  kindManual: false,
  ...over,
});

let opened: string[] = [];
let refuse = false;
let restore: Transport;
beforeEach(() => {
  opened = [];
  refuse = false;
  restore = setTransport({
    request: async (cmd, args) => {
      if (cmd !== "plugin:opener|open_url") return "null";
      if (refuse) throw new Error("no browser");
      opened.push(String(args.url));
      return "null";
    },
  });
});
afterEach(() => setTransport(restore));

describe("release details", () => {
  it("reads Add platform when the release's platform isn't among the visible ones", () => {
    render(<ReleaseDetails release={release({ releasedBy: "gone" })} platforms={[{ id: "p1", name: "Bandcamp" }]} patch={async () => true} onToast={() => {}} />);
    expect(screen.getByRole("button", { name: "Add platform" })).toBeTruthy();
  });

  it.each([
    ["open.spotify.com/x", "https://open.spotify.com/x", "open.spotify.com/x"],
    ["HTTP://Site.org/a", "HTTP://Site.org/a", "Site.org/a"],
    ["https://www.bandcamp.com", "https://www.bandcamp.com", "bandcamp.com"],
  ])("a link %s opens as %s and shows as %s", async (link, url, shown) => {
    render(<ReleaseDetails release={release({ link })} platforms={[]} patch={async () => true} onToast={() => {}} />);
    expect(screen.getByRole("button", { name: `Link: ${link} — edit` }).textContent).toBe(shown);
    fireEvent.click(screen.getByRole("button", { name: `Open the link: ${link}` }));
    await waitFor(() => expect(opened).toEqual([url]));
  });

  it("says when the link can't be opened", async () => {
    refuse = true;
    const toasts: string[] = [];
    render(<ReleaseDetails release={release({ link: "x.org" })} platforms={[]} patch={async () => true} onToast={(t) => toasts.push(t)} />);
    fireEvent.click(screen.getByRole("button", { name: "Open the link: x.org" }));
    await waitFor(() => expect(toasts).toEqual(["Couldn't open the link — no browser"]));
  });

  it("puts the stored value back when a save fails", async () => {
    render(<ReleaseDetails release={release({ upc: "111" })} platforms={[]} patch={async () => false} onToast={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "UPC: 111 — edit" }));
    const box = screen.getByRole("textbox", { name: "UPC" });
    fireEvent.change(box, { target: { value: "222" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await screen.findByRole("button", { name: "UPC: 111 — edit" });
  });
});
