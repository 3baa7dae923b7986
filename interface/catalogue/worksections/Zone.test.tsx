// A work section tells the card whether it is open and follows the card's open all / close all.
import { fireEvent, render, screen } from "@testing-library/react";
import { Zone, ZoneLink } from "./Zone";

function view(openRequest: { seq: number; open: boolean } | null, reports: [string, boolean][]) {
  return (
    <ZoneLink.Provider value={{ openRequest, reportOpen: (s, o) => reports.push([s, o]) }}>
      <Zone section="todos" title="To-do" done={0} total={0} startsOpen className="x">
        <p>body</p>
      </Zone>
    </ZoneLink.Provider>
  );
}

it("reports its open state and follows only new requests", () => {
  const reports: [string, boolean][] = [];
  const { rerender } = render(view({ seq: 3, open: false }, reports));
  // A request older than the section (already made when it appeared) is not taken.
  expect(screen.getByText("body")).toBeTruthy();
  expect(reports).toEqual([["todos", true]]);
  rerender(view({ seq: 4, open: false }, reports));
  expect(screen.queryByText("body")).toBeNull();
  fireEvent.click(screen.getByRole("button", { name: /To-do/ }));
  expect(reports).toEqual([["todos", true], ["todos", false], ["todos", true]]);
  rerender(view({ seq: 4, open: false }, reports));
  expect(screen.getByText("body")).toBeTruthy();
});
