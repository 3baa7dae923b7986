// The sidebar's New list opens the list dialog, and a created list joins the sidebar.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { answerUsagePrompt } from "../../testing/testCatalog";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

let host: TestHost;
let previous: Transport;

beforeEach(async () => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  resetCatalogStoreForTests();
  host = new TestHost();
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
      return toHost.request(cmd, args);
    },
  });
  await answerUsagePrompt();
});
afterEach(async () => {
  setTransport(previous);
  await host.stop();
});

it("New list opens the dialog; creating the list shows it in the sidebar", async () => {
  render(<MainWindow store={new MainStore({ recordUsage: () => {} })} />);
  fireEvent.click(await screen.findByRole("button", { name: "New list" }, { timeout: 8000 }));
  const dialog = await screen.findByRole("dialog", { name: "New list" });
  fireEvent.change(within(dialog).getByLabelText("List name"), { target: { value: "Demos" } });
  fireEvent.click(within(dialog).getByRole("button", { name: "Create list" }));
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "New list" })).toBeNull(), { timeout: 8000 });
  expect((await screen.findAllByText("Demos")).length).toBeGreaterThan(0);
}, 20000);
