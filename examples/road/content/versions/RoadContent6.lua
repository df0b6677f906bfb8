-- What content version 6 of the road brings: its number, and the map the road goes to with
-- the two points of its route.
return {
  version = 6,
  map = "1001",
  from = Vector3.New(1.0, 0, 1.0),
  to = Vector3.New(8.0, 0, 3.0),
}
