// The card's "Find tracks with this genre": the catalogue shows all tracks filtered to that
// one value, against a real catalogue.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { ConfirmProvider } from "./confirm";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  localStorage.setItem("kt.hints", "off");
});

it("filters the catalogue to a genre picked from a chip of the card", async () => {
  await addTrack(cat.db, { id: "a", title: "Blue Hour", genre: "House" });
  await addTrack(cat.db, { id: "b", title: "Night Drive", genre: "Pop" });
  await addTrack(cat.db, { id: "c", title: "Morning Light", genre: "House" });
  const store = new MainStore({ open: async () => cat.db, recordUsage: () => {}, playSound: () => {} });
  render(
    <ConfirmProvider>
      <MainWindow store={store} />
    </ConfirmProvider>,
  );
  await waitFor(() => expect(document.querySelectorAll(".track-row").length).toBe(3));
  store.selectTrack("a");
  const chip = await screen.findByRole("button", { name: "House", pressed: true });
  fireEvent.contextMenu(chip, { clientX: 5, clientY: 5 });
  fireEvent.click(await screen.findByRole("menuitem", { name: "Find tracks with this genre" }));
  await waitFor(() => expect([...document.querySelectorAll(".track-row")].map((r) => (r as HTMLElement).dataset.trackId).sort()).toEqual(["a", "c"]));
});
