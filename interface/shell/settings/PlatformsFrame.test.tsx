// The frame around the Platforms tab: the real undo scheduler, its card and the notice.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { insertPlatform, insertStatus, insertTrack } from "../../testing/platformFixtures";
import { useTestCatalog } from "../../testing/testCatalog";
import { PlatformsFrame } from "./PlatformsFrame";

const cat = useTestCatalog();

describe("PlatformsFrame", () => {
  it("undoes a removal from the countdown card and says so", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    await insertTrack(cat.db, { id: "t1", listId: "stocks" });
    await insertStatus(cat.db, "t1", "p1", "uploaded");
    const onChanged = vi.fn();
    render(<PlatformsFrame db={cat.db} onChanged={onChanged} askConfirm={async () => true} />);
    await user.click(await screen.findByRole("button", { name: "Remove platform" }));
    expect(await screen.findByText("Removed “Pond5”. Its statuses went with it.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: /^Undo \(/ }));
    expect(await screen.findByText("Undone: Removed “Pond5”. Its statuses went with it.")).toBeTruthy();
    await screen.findByRole("textbox", { name: "Name of Pond5" });
    expect(await cat.db.select("SELECT status FROM track_platform_status")).toEqual([{ status: "uploaded" }]);
    await waitFor(() => expect(onChanged).toHaveBeenCalledTimes(2));
  });

  it("shows a failure in the notice line", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    await insertPlatform(cat.db, { id: "p2", name: "Artlist", sortOrder: 1 });
    render(<PlatformsFrame db={cat.db} askConfirm={async () => true} />);
    const field = await screen.findByRole("textbox", { name: "Name of Artlist" });
    await user.clear(field);
    await user.type(field, "Pond5{Enter}");
    expect(await screen.findByText(/^Couldn’t rename that platform: .*UNIQUE/)).toBeTruthy();
  });
});
