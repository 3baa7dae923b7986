// The main window's half of focus mode against a real catalogue: a "side:set" from the side
// window writes the status and shows it; a write that fails says so and changes nothing.
import { act, render, screen, waitFor } from "@testing-library/react";
import { insertPlatform, insertTrack } from "../../testing/platformFixtures";
import { useTestCatalog, answerUsagePrompt } from "../../testing/testCatalog";
import { deliverHostMessage } from "../host";
import { ConfirmProvider } from "./confirm";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();
beforeEach(() => answerUsagePrompt());

async function openWindow() {
  await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
  await insertTrack(cat.db, { id: "t1", title: "Night Drive" });
  const store = new MainStore({ open: async () => cat.db, recordUsage: () => {}, playSound: () => {} });
  render(
    <ConfirmProvider>
      <MainWindow store={store} />
    </ConfirmProvider>,
  );
  await waitFor(() => expect(store.getState().tracks.length).toBe(1));
  return store;
}

const sideSet = (status: string) =>
  act(() => deliverHostMessage({ kind: "event", event: "side:set", payload: { trackId: "t1", platformId: "p1", status } }));

const stored = async () =>
  (await cat.db.select<{ status: string }>("SELECT status FROM track_platform_status WHERE track_id = 't1' AND platform_id = 'p1'")).map(
    (r) => r.status,
  );

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
});

describe("status changes from the side window", () => {
  it("writes the status and patches the loaded track, with no undo entry", async () => {
    const store = await openWindow();
    sideSet("uploaded");
    await waitFor(async () => expect(await stored()).toEqual(["uploaded"]));
    await waitFor(() => expect(store.getState().tracks[0].statusByPlatform.p1).toBe("uploaded"));
    expect(screen.queryByRole("button", { name: /^Undo/ })).toBeNull();
  });

  it("says nothing was changed when the write fails", async () => {
    const store = await openWindow();
    await cat.db.execute(
      "CREATE TRIGGER refuse_status BEFORE INSERT ON track_platform_status BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
    );
    const hellos = store.getState().hello;
    sideSet("uploaded");
    await waitFor(() => expect(store.getState().notice?.text).toBe("Couldn’t set that status. Nothing was changed."), { timeout: 5000 });
    expect(await stored()).toEqual([]);
    expect(store.getState().tracks[0].statusByPlatform.p1 ?? "not_marked").toBe("not_marked");
    expect(store.getState().hello).toBe(hellos + 1);
  });
});
