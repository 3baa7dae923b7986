import { fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { commitRoot } from "../../testing/commitBeforeEffects";
import { InlineField } from "./InlineFields";

describe("InlineField and a stored text that changes", () => {
  it("saves a text typed right after the stored one changed, before the page settled", async () => {
    const commit = vi.fn(async () => true);
    const field = (value: string) => <InlineField value={value} label="Name" onCommit={commit} />;
    const r = commitRoot();
    await r.mount(field("Old name"));
    await r.update(field("Stored name"), () => {
      const box = screen.getByRole("textbox", { name: "Name" });
      fireEvent.change(box, { target: { value: "Typed name" } });
      fireEvent.blur(box);
    });
    expect(commit).toHaveBeenCalledWith("Typed name");
  });
});
