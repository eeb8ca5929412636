BenchSection { number: 2 }
