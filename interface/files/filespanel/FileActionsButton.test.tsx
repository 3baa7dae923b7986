import { fireEvent, render, screen } from "@testing-library/react";

import { ContextMenuProvider } from "../../catalogue/menus";
import { FileActionsButton, type FileActionsButtonProps } from "./FilesZone";
import type { FileRow } from "./model";

const row = (id: string, kind: string, p: string | null, label = ""): FileRow => ({
  id, label, duration: null, file: p ? p.split("/").pop()! : null, kind, kindManual: false, path: p, size: 1,
});

function open(over: Partial<FileActionsButtonProps> = {}) {
  const props: FileActionsButtonProps = {
    off: false, busy: false, canRescan: true, title: "Rain", versions: [], lengths: "",
    onCopyLengths: vi.fn(), onRescan: vi.fn(), onPickFolder: vi.fn(), onChooseProjectFile: vi.fn(), onSetKind: vi.fn(), onDetach: vi.fn(),
    ...over,
  };
  render(<ContextMenuProvider><FileActionsButton {...props} /></ContextMenuProvider>);
  fireEvent.click(screen.getByRole("button", { name: "File actions" }));
  const item = (name: string) => screen.getByRole("menuitem", { name: new RegExp(`^${name}`) });
  return { props, item };
}

describe("the file actions menu", () => {
  it("offers its items in order and explains the disabled ones", () => {
    const { item } = open({ canRescan: false });
    const labels = screen.getAllByRole("menuitem").map((m) => m.querySelector(".ctx-label")?.textContent);
    expect(labels).toEqual(["Copy lengths", "Rescan the folders", "Choose project file…", "Choose versions folder…", "Move to stems", "Move to versions", "Detach files"]);
    expect(item("Copy lengths").getAttribute("aria-description")).toBe("No lengths yet.");
    expect(item("Rescan the folders").getAttribute("aria-description")).toBe("Nothing to rescan: no versions folder.");
    expect(item("Move to stems").getAttribute("aria-description")).toBe("No versions to move.");
    expect(item("Move to versions").getAttribute("aria-description")).toBe("No stems to move.");
    expect(item("Detach files").className).toContain("is-danger");
  });

  it("says to connect the drive when the files are away, and reads the folder while busy", () => {
    const { item } = open({ off: true, busy: true, lengths: "2:49" });
    expect(item("Reading the folder…").getAttribute("aria-disabled")).toBe("true");
    expect(item("Reading the folder…").getAttribute("aria-description")).toBe("Connect the drive first.");
    expect(item("Copy lengths").getAttribute("aria-disabled")).toBeNull();
    expect(item("Detach files").getAttribute("aria-disabled")).toBe("true");
  });

  it("moves a version to stems from its sub-item", () => {
    const { props, item } = open({ versions: [row("v1", "version", "/m/Rain (Instrumental).wav", "Rain (Instrumental)"), row("s1", "stem", "/m/bass.wav")] });
    fireEvent.click(item("Move to stems"));
    fireEvent.click(screen.getByRole("menuitem", { name: /^Instrumental/ }));
    expect(props.onSetKind).toHaveBeenCalledWith("v1", "stem");
  });
});
