import { fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { commitRoot } from "../../testing/commitBeforeEffects";
import type { Stage } from "../board";
import { ColumnNameEditor } from "./ColumnNameEditor";

describe("ColumnNameEditor and a stage renamed elsewhere", () => {
  it("renames to a name typed right after the stored one changed, before the page settled", async () => {
    const rename = vi.fn(async () => "ok" as const);
    const editor = (name: string) => {
      const stage: Stage = { id: "s1", name, color: 1, sortOrder: 1 };
      return <ColumnNameEditor stage={stage} stages={[stage]} onRename={rename} />;
    };
    const r = commitRoot();
    await r.mount(editor("Ideas"));
    await r.update(editor("Sketches"), () => {
      const box = screen.getByRole("textbox", { name: "Name of Sketches" });
      fireEvent.change(box, { target: { value: "Drafts" } });
      fireEvent.blur(box);
    });
    expect(rename).toHaveBeenCalledWith("s1", "Drafts");
  });
});
