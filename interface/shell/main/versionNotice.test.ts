import { loadTexts } from "../texts";
import { settleVersion } from "./versionNotice";

beforeAll(() => loadTexts());
beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("the version notice", () => {
  it("says nothing at the first start, sets hints on, and announces a changed version once", () => {
    expect(settleVersion("1.3.3")).toBeNull();
    expect(localStorage.getItem("kt.hints")).toBe("on");
    expect(settleVersion("1.3.3")).toBeNull();
    expect(settleVersion("1.4.0")).toBe("Updated to 1.4.0. What’s new — Settings → About");
    expect(settleVersion("1.4.0")).toBeNull();
    // An older version after a newer one is announced too.
    expect(settleVersion("1.3.3")).toBe("Updated to 1.3.3. What’s new — Settings → About");
  });

  it("a later start with no hints setting turns hints off", () => {
    localStorage.setItem("kt.lastVersion", "1.3.2");
    expect(settleVersion("1.3.3")).not.toBeNull();
    expect(localStorage.getItem("kt.hints")).toBe("off");
  });

  it("storage that can't be read decides nothing", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const set = vi.spyOn(Storage.prototype, "setItem");
    expect(settleVersion("1.4.0")).toBeNull();
    expect(set).not.toHaveBeenCalled();
  });

  it("storage that can't be written leaves the hints default but still announces", () => {
    localStorage.setItem("kt.lastVersion", "1.3.3");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    expect(settleVersion("1.4.0")).toBe("Updated to 1.4.0. What’s new — Settings → About");
    vi.restoreAllMocks();
    expect(localStorage.getItem("kt.hints")).toBeNull();
  });
});
