import { render, screen, waitFor } from "@testing-library/react";
import { insertPlatform, insertStatus, insertTrack } from "../../testing/platformFixtures";
import { useTestCatalog, answerUsagePrompt } from "../../testing/testCatalog";
import { ConfirmProvider, MainWindow } from "../main/index";
import { MainStore } from "../main/mainStore";
import { perfOn } from "./PerfHud";

const cat = useTestCatalog();
beforeEach(() => answerUsagePrompt());

beforeEach(() => localStorage.clear());

it.each([
  ["?perf", null, true],
  ["?window=main&perf=1", null, true],
  ["", "1", true],
  ["", "0", false],
  ["?perfx", null, false],
])("perf display for address %j and kt.perf %j: %s", (search, stored, on) => {
  if (stored !== null) localStorage.setItem("kt.perf", stored);
  expect(perfOn(search)).toBe(on);
});

it("shows the last reload's time and the rows it read: tracks, status cells and names", async () => {
  localStorage.setItem("kt.perf", "1");
  await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
  await insertPlatform(cat.db, { id: "p2", name: "Artlist", sortOrder: 1 });
  await insertTrack(cat.db, { id: "t1", listId: "stocks" });
  await insertTrack(cat.db, { id: "t2", listId: "stocks" });
  await insertStatus(cat.db, "t1", "p1", "uploaded");
  await insertStatus(cat.db, "t1", "p2", "pending");
  const store = new MainStore({ open: async () => cat.db, recordUsage: () => {}, playSound: () => {} });
  render(
    <ConfirmProvider>
      <MainWindow store={store} />
    </ConfirmProvider>,
  );
  await waitFor(() => expect(store.getState().opened).toBe(true));
  const names = store.getState().nameIndex.length;
  expect(await screen.findByText(new RegExp(`^load \\d+ms / ${2 + 2 + names} rows$`))).toBeTruthy();
  expect(screen.getByText(/^nodes \d+$/)).toBeTruthy();
});
