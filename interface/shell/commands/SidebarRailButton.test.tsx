import { render, screen } from "@testing-library/react";
import { SidebarRailButton } from "./SidebarRailButton";

describe("the sidebar's collapse button", () => {
  it.each([
    [false, "Collapse sidebar", "Collapse sidebar (Tab)"],
    [true, "Expand sidebar", "Expand sidebar (Tab)"],
  ])("collapsed %s reads %s", (collapsed, label, title) => {
    render(<SidebarRailButton collapsed={collapsed} narrow={false} onToggle={() => {}} />);
    expect(screen.getByRole("button", { name: label }).getAttribute("title")).toBe(title);
  });

  it("is absent in a narrow window", () => {
    render(<SidebarRailButton collapsed narrow onToggle={() => {}} />);
    expect(screen.queryByRole("button")).toBeNull();
  });
});
