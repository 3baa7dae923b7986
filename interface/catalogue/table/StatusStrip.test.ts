// The strip's painted layers: where each face is drawn and how a rejected face gets its cross.
import { faceLayers } from "./StatusStrip";
import { dotLefts } from "./tableLayout";

describe("the strip's faces", () => {
  it.each<[string, Parameters<typeof faceLayers>[0], { images: string; places: string; sizes: string }]>([
    [
      "one layer per face, 5 px into each dot's box, a group gap counted",
      ["uploaded", "not_marked", "pending"],
      {
        images: "var(--pdot-uploaded-fill), var(--pdot-not_marked-fill), var(--pdot-pending-fill)",
        places: "5px 50%, 31px 50%, 73px 50%",
        sizes: "16px 16px, 16px 16px, 16px 16px",
      },
    ],
    [
      "a rejected face: the cross's two strokes centred above its disc",
      ["not_uploaded", "rejected", "uploaded"],
      {
        images: "var(--pdot-not_uploaded-fill), var(--pdot-cross-a), var(--pdot-cross-b), var(--pdot-rejected-fill), var(--pdot-uploaded-fill)",
        places: "5px 50%, 36.5px 50%, 36.5px 50%, 31px 50%, 73px 50%",
        sizes: "16px 16px, 5px 5px, 5px 5px, 16px 16px, 16px 16px",
      },
    ],
  ])("%s", (_name, statuses, expected) => {
    expect(faceLayers(statuses, dotLefts(["a", "b", "c"], new Set(["c"])))).toEqual(expected);
  });
});
