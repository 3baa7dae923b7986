// The open-source inventory, made when the interface is built (buildtools/openSourceInventory.ts).
declare module "virtual:open-source-inventory" {
  const inventory: {
    items: { kind: "npm" | "host" | "font"; n: string; v: string; l: string; src: string; t: number[]; only?: string }[];
    texts: string[];
  };
  export default inventory;
}
