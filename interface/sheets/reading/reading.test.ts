import { writeFileSync } from "node:fs";
import path from "node:path";
import { setTransport, type Transport } from "../../shell/host";
import { TestHost } from "../../testing/testhost";
import {
  csvCell, csvRow, detectDelimiter, fileNameOf, formatFileSize, onSpreadsheetProgress, parseCsv, readSheet,
  readSpreadsheetFile, type SpreadsheetProgress,
} from ".";
import { writeXlsx } from "./xlsxFixture";

describe("detectDelimiter", () => {
  it.each([
    ["title;bpm\nA;120\n", ";"],
    ["a,b;c", ","],
    ["a;b\tc;d\te", ";"],
    ["a\tb\tc,d", "\t"],
    ['"a;b;c",d', ","],
    ['"x"";y;z",d', ","],
    ["a,b\nc,d\ne,f\ng,h\ni,j\nk;l;m;n;o;p;q", ","],
    ["no delimiters here", ","],
    ["", ","],
  ])("%j → %j", (text, delimiter) => expect(detectDelimiter(text)).toBe(delimiter));
});

describe("parseCsv", () => {
  it.each([
    ["title;bpm\nA;120\n", undefined, [["title", "bpm"], ["A", "120"]]],
    ['"a""b"', ",", [['a"b']]],
    ["x\r\ny", ",", [["x"], ["y"]]],
    ['"a\r\nb",c', ",", [["a\r\nb", "c"]]],
    ["a\n\nb", ",", [["a"], [""], ["b"]]],
    ["", ",", []],
    ['a\n""', ",", [["a"]]],
    ['ab"c,d"e', ",", [["abc,de"]]],
    ['a,"unterminated\nrest', ",", [["a", "unterminated\nrest"]]],
    ["a,b\nc", ",", [["a", "b"], ["c"]]],
    [" a , b ", ",", [[" a ", " b "]]],
    ["a,\n", ",", [["a", ""]]],
    ["a\tb", undefined, [["a", "b"]]],
  ])("%j → %j", (text, delimiter, rows) => expect(parseCsv(text, delimiter)).toEqual(rows));
});

describe("writing CSV", () => {
  it.each([
    ["a,b", ",", '"a,b"'],
    ["a,b", ";", "a,b"],
    ['say "hi"', ",", '"say ""hi"""'],
    ["two\nlines", ",", '"two\nlines"'],
    ["cr\r", ",", '"cr\r"'],
    ["a;b", ";", '"a;b"'],
    ["plain", ",", "plain"],
    ["=1+1", ",", "=1+1"],
  ])("csvCell(%j, %j) → %j", (value, delimiter, out) => expect(csvCell(value, delimiter)).toBe(out));

  it("joins a row without a line end, and reads back what it wrote", () => {
    const cells = ["Rain", 'say "hi"', "a,b", "x\ny", ""];
    expect(csvRow(["a", "b,c"])).toBe('a,"b,c"');
    expect(csvRow(["a", "b,c"], ";")).toBe("a;b,c");
    expect(parseCsv(`${csvRow(cells)}\n${csvRow(cells, ";")}\n`, ",")[0]).toEqual(cells);
    expect(parseCsv(csvRow(cells, ";"), ";")).toEqual([cells]);
  });
});

describe("file names and sizes", () => {
  it.each([
    ["/home/u/Tracks.csv", "Tracks.csv"],
    ["C:\\Users\\u\\tracks.xlsx", "tracks.xlsx"],
    ["tracks", "tracks"],
  ])("fileNameOf(%j) → %j", (p, name) => expect(fileNameOf(p)).toBe(name));

  it.each([
    [0, "0 B"], [1023, "1023 B"], [1024, "1 KB"], [1536, "2 KB"], [1048064, "1024 KB"], [1048576, "1.0 MB"], [5 * 1048576 + 52428, "5.0 MB"], [5 * 1048576 + 52429, "5.1 MB"],
  ])("formatFileSize(%d) → %j", (bytes, text) => expect(formatFileSize(bytes)).toBe(text));
});

describe("reading picked files through the host", () => {
  let host: TestHost;
  let previous: Transport;
  const file = (name: string) => path.join(host.home, name);

  beforeAll(() => {
    host = new TestHost();
    previous = setTransport(host.transport());
  });
  afterAll(async () => {
    setTransport(previous);
    await host.stop();
  });

  it("reads a CSV file with a UTF-16 byte-order mark as one ready sheet", async () => {
    const text = "Title;BPM\r\nДождь 🌧;120\r\n";
    writeFileSync(file("utf16.csv"), Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, "utf16le")]));
    const opened = await readSpreadsheetFile(file("utf16.csv"));
    expect(opened).toEqual({
      path: file("utf16.csv"),
      fileName: "utf16.csv",
      bytes: text.length - 1, // the cloud is one character of two UTF-16 units
      sheetNames: ["utf16.csv"],
      preloaded: { name: "utf16.csv", rows: [["Title", "BPM"], ["Дождь 🌧", "120"]], unmerged: 0, links: 0, colored: 0 },
    });
  });

  it("reads windows-1252 text and files without a spreadsheet extension as CSV", async () => {
    writeFileSync(file("legacy.csv"), Buffer.from([0x43, 0x61, 0x66, 0xe9, 0x2c, 0x80, 0x0a, 0x61, 0x2c, 0x62]));
    expect((await readSpreadsheetFile(file("legacy.csv"))).preloaded?.rows).toEqual([["Café", "€"], ["a", "b"]]);
    writeFileSync(file("tracks"), "a\tb\nc\td\n");
    const plain = await readSpreadsheetFile(file("tracks"));
    expect(plain.sheetNames).toEqual(["tracks"]);
    expect(plain.preloaded?.rows).toEqual([["a", "b"], ["c", "d"]]);
    writeFileSync(file("tracks.txt"), "x,y");
    expect((await readSpreadsheetFile(file("tracks.txt"))).preloaded?.rows).toEqual([["x", "y"]]);
  });

  it("opens 'TRACKS.XLSX' as a workbook and reads its sheets on demand with progress", async () => {
    writeXlsx(file("TRACKS.XLSX"), [
      { name: "Catalog", rows: [["Title", "BPM"], ["Rain", "120"]] },
      { name: "Other", rows: [["x"]] },
    ]);
    const opened = await readSpreadsheetFile(file("TRACKS.XLSX"));
    expect(opened.preloaded).toBeUndefined();
    expect(opened.sheetNames).toEqual(["Catalog", "Other"]);
    expect(opened.fileName).toBe("TRACKS.XLSX");
    expect(opened.bytes).toBeGreaterThan(0);

    const seen: SpreadsheetProgress[] = [];
    const stop = await onSpreadsheetProgress((p) => seen.push(p));
    const sheet = await readSheet(opened.path, "Catalog");
    expect(sheet).toEqual({ name: "Catalog", rows: [["Title", "BPM"], ["Rain", "120"]], unmerged: 0, links: 0, colored: 0 });
    await vi.waitFor(() => expect(seen.some((p) => p.stage === "done")).toBe(true));
    expect(seen.every((p) => p.sheet === "Catalog")).toBe(true);
    stop();
    const count = seen.length;
    await readSheet(opened.path, "Other");
    await new Promise((r) => setTimeout(r, 50));
    expect(seen.length).toBe(count);
  });

  it("rejects with the host's sentence when a workbook or file can't be read", async () => {
    writeFileSync(file("broken.xlsx"), "not a zip at all");
    const error = await readSpreadsheetFile(file("broken.xlsx")).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe("Zip error: Not a zip archive");
    await expect(readSpreadsheetFile(file("nothing-here.csv"))).rejects.toThrow("No such file or directory");
    writeXlsx(file("one.xlsx"), [{ name: "Only", rows: [["a"]] }]);
    await expect(readSheet(file("one.xlsx"), "Nope")).rejects.toThrow("Worksheet 'Nope' not found");
  });
});
