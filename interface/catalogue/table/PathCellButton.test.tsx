import { fireEvent, render, screen } from "@testing-library/react";

import { addPlace, loadPlaces } from "../../files/storage";
import { fakeTrack } from "../../testing/tableFixtures";
import { useTestCatalog } from "../../testing/testCatalog";
import { pathCellData } from "./pathCells";
import { PathCellButton } from "./PathCellButton";

const cat = useTestCatalog();

describe("the table's path cells", () => {
  it("name the drive of the last loaded music folders when it is not connected, and open when they can", async () => {
    await addPlace(cat.db, { path: "/media/anna/Studio/Music", volumeUuid: "AB12CD34", volumeName: "Studio", volumeRoot: "/media/anna/Studio" });
    await loadPlaces(cat.db);
    const onOpen = vi.fn();
    const offline = fakeTrack("t1", { title: "Night", folderPath: "/media/anna/Studio/Music/Night", projectFile: "/home/anna/p/Night.als", filesState: "offline" });
    const versions = pathCellData("versionsFolder", offline)!;
    const project = pathCellData("projectFile", offline)!;
    const { rerender } = render(<PathCellButton cell={versions} brushOn={false} onOpen={onOpen} />);
    const button = screen.getByRole("button", { name: "Show the versions folder of Night in File Explorer" });
    expect((button as HTMLButtonElement).disabled).toBe(true);
    expect(button.getAttribute("title")).toBe("“Studio” is not connected.");
    expect(button.textContent?.trim()).toBe("Night");

    rerender(<PathCellButton cell={project} brushOn={false} onOpen={onOpen} />);
    const open = screen.getByRole("button", { name: "Open Night.als in Ableton" });
    expect((open as HTMLButtonElement).disabled).toBe(false);
    expect(open.getAttribute("title")).toBe("home › anna › p › Night.als\nClick to open in Ableton.");
    fireEvent.click(open);
    expect(onOpen).toHaveBeenCalledWith("/home/anna/p/Night.als");

    rerender(<PathCellButton cell={project} brushOn onOpen={onOpen} />);
    expect(screen.getByRole("button", { name: "Open Night.als in Ableton" }).getAttribute("title")).toBe("Brush is on.");
  });

  it("say the files moved for paths inside the versions folder", () => {
    const moved = fakeTrack("t2", { title: "", folderPath: "/m/Day", projectFolder: "/m/Day/project", filesState: "moved" });
    render(<PathCellButton cell={pathCellData("projectFolder", moved)!} brushOn={false} onOpen={vi.fn()} />);
    expect(screen.getByRole("button", { name: "Show the project folder of this track in File Explorer" }).getAttribute("title")).toBe("The files have moved.");
  });
});
